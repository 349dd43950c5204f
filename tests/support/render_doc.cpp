/*
 * Fills engine records by hand, so that drawing and memory code can run on made-up pages and
 * fonts. The RenderDoc constructor sets the scale factors and opens the protocol file; after it,
 * font and page records are hung into the document's two pointer tables. Art glyphs become PK
 * packets, which font_bytes hands to the engine's own table builder. Page bitmaps can be turned
 * back into art, so a test can compare a drawing as text.
 */
#include "tests/support/render_doc.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "core/runtime.h"
#include "engine/reclaim.h"
#include "fonts/pk_font.h"
#include "fonts/pk_format.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"

namespace {

const int32_t FONT_PLAETZE = 64;

// With n = 3 the top byte of x is dropped, as the three-byte width field of a short packet needs.
void be(std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = n - 1; i >= 0; --i) v.push_back((uint8_t)(x >> (8 * i)));
}

// Short-form packet with a raw bitmap (dyn_f 14): the art's pixels row
// after row as one bit stream.
void packet(std::vector<uint8_t>& v, const ArtGlyph& g) {
    int32_t h = (int32_t)g.art.size();
    int32_t w = h ? (int32_t)g.art[0].size() : 0;
    std::vector<uint8_t> raster((size_t)(w * h + 7) / 8, 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (g.art[y][x] == '#') {
                // Rows are not padded to whole bytes: in art 10 pixels wide, x = 2, y = 1 is bit
                // 12, mask 0x08 of byte 1.
                int32_t bit = y * w + x;
                raster[bit / 8] |= (uint8_t)(0x80 >> (bit % 8));
            }
    // The 8 counts the header bytes after the character code: three of width, then escapement, w,
    // h, hoff and voff. A 10 x 3 glyph has 4 raster bytes, so pl is 12. The length has ten bits,
    // which limits the raster to 1015 bytes.
    size_t pl = 8 + raster.size();
    v.push_back((uint8_t)(14 << 4 | (int)((pl >> 8) & 3)));
    v.push_back((uint8_t)pl);
    v.push_back((uint8_t)g.code);
    be(v, g.tfm_fix, 3);
    v.push_back((uint8_t)w);  // escapement
    v.push_back((uint8_t)w);
    v.push_back((uint8_t)h);
    v.push_back((uint8_t)(int8_t)g.hoff);
    v.push_back((uint8_t)(int8_t)g.voff);
    v.insert(v.end(), raster.begin(), raster.end());
}

// The id is the index in doc->fonts, which waehle later copies to doc->font. Null when the table
// is full.
fnts* neuer_eintrag(DVI_DOC* doc, const char* name) {
    if (!doc->fonts) {
        doc->fonts = (fnts**)plat_alloc(sizeof(fnts*) * FONT_PLAETZE);
        doc->limit_font = FONT_PLAETZE;
    }
    if (!doc->fonts || doc->max_font >= doc->limit_font) return nullptr;
    fnts* f = (fnts*)plat_alloc(sizeof(fnts));
    if (!f) return nullptr;
    std::strncpy(f->name, name, sizeof f->name - 1);
    std::strncpy(f->datei, name, sizeof f->datei - 1);
    f->size = 1000;
    f->id = doc->max_font;
    f->at_size = f->de_size = 10 << 16;
    f->nachgeladen = 10;
    doc->fonts[doc->max_font++] = f;
    return f;
}

void seiten_platz(DVI_DOC* doc, int32_t i) {
    if (i < doc->limit_seiten) return;
    // Grows in steps of 50: index 50 gives 100 entries. Only the pointer table moves, so page
    // records handed out earlier keep their addresses.
    int32_t neu = (i / 50 + 1) * 50;
    SEITE** t = (SEITE**)plat_alloc(sizeof(SEITE*) * (size_t)neu);
    if (doc->seiten) {
        std::memcpy(t, doc->seiten, sizeof(SEITE*) * (size_t)doc->limit_seiten);
        plat_free(doc->seiten);
    }
    doc->seiten = t;
    doc->limit_seiten = neu;
}

}  // namespace

Art bild_art(const uint8_t* bild, int32_t zeile, int32_t spalten, int32_t zeilen) {
    Art art;
    for (int32_t y = 0; y < zeilen; ++y) {
        std::string s;
        for (int32_t x = 0; x < spalten; ++x)
            s += (bild[(size_t)y * zeile + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        art.push_back(s);
    }
    return art;
}

MHANDLE art_bitmap(SEITE* s, const Art& art, int32_t weite) {
    // Without weite the first row sets the width, so art must not be empty; 17 columns become 32.
    // With weite, no row may be longer than 16 * wweite, or its bits run into the next row.
    int32_t w = weite ? weite : 16 * (((int32_t)art[0].size() + 15) / 16);
    s->weite = w;
    s->wweite = (w + 15) / 16;
    s->hoehe = (int32_t)art.size();
    size_t b = 2 * (size_t)s->wweite;
    MHANDLE hdl = plat_global_alloc((uint32_t)(b * art.size()));
    s->bitmap = (uint8_t*)plat_global_lock(hdl);
    for (size_t y = 0; y < art.size(); y++)
        for (size_t x = 0; x < art[y].size(); x++)
            if (art[y][x] == '#') s->bitmap[y * b + x / 8] |= (uint8_t)(0x80 >> (x % 8));
    return hdl;
}

Art seiten_art(const SEITE* s) {
    if (!s || !s->bitmap) return Art();
    // Padding bits show too: a page with weite 20 yields 32 columns, and tinte counts ink in all
    // of them.
    return bild_art(s->bitmap, 2 * s->wweite, 16 * s->wweite, s->hoehe);
}

int32_t tinte(const SEITE* s) {
    int32_t n = 0;
    for (const std::string& z : seiten_art(s))
        for (char c : z) n += c == '#';
    return n;
}

std::vector<uint8_t> pk_bytes(const std::vector<ArtGlyph>& glyphen) {
    std::vector<uint8_t> v{247, 89, 0};
    be(v, 10u << 20, 4);  // design size 10pt
    be(v, 0, 4);          // no checksum
    be(v, 0x10000, 4);
    be(v, 0x10000, 4);
    for (const ArtGlyph& g : glyphen) packet(v, g);
    // The post command, then no-ops (246) up to a multiple of four bytes.
    v.push_back(245);
    while (v.size() % 4) v.push_back(246);
    return v;
}

RenderDoc::RenderDoc(int32_t dpi) {
    t.record(temp_dir() + "/render.dvi");
    doc = t.doc;
    // TeX's num/den at magnification 1000, as the postamble gives them.
    doc->fkt = 100;
    // The product exceeds 32 bits, hence the casts. TeX's values at 300 dpi give 1578762,
    // hundredths of a scaled point per pixel; hrfkt is then 7893, half a pixel in scaled points.
    doc->hfkt = doc->vfkt = (int32_t)((int64_t)DVI_DEN * 25400000 / ((int64_t)DVI_NUM * dpi));
    doc->hrfkt = doc->vrfkt = doc->hfkt / (2 * doc->fkt);
    // Keeps a measure times fkt within a signed 32-bit integer: the limit is 21000000.
    doc->max_mass = 2100000000 / doc->fkt;
    doc->h_dpi = doc->v_dpi = dpi;
    doc->info = (char*)plat_alloc(128);
    doc->ph = Fcreate(t.prt.c_str(), 0);
    doc->seite = 0;
    doc->dseite = 0;
    MEMORY_FREE = 0;
}

std::vector<std::string> RenderDoc::zeilen() const { return protokoll_bisher(t); }

std::vector<std::string> protokoll_bisher(const TestDoc& t) {
    std::string text = file_text(t.prt);
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') {
            out.push_back(text.substr(start, i - start));
            // Steps over the LF, so the next line starts behind it.
            start = ++i + 1;
        }
    return out;
}

fnts* RenderDoc::font(const std::vector<ArtGlyph>& glyphen, const char* name) {
    return font_bytes(pk_bytes(glyphen), name);
}

fnts* RenderDoc::font_bytes(const std::vector<uint8_t>& bytes, const char* name) {
    fnts* f = neuer_eintrag(doc, name);
    if (!f) return nullptr;
    f->img = (uint8_t*)plat_alloc(bytes.size());
    std::memcpy(f->img, bytes.data(), bytes.size());
    f->len = (int32_t)bytes.size();
    // Reads the packets from img, so img and len have to be set before.
    pk_tabelle_bauen(doc, f);
    f->status.geladen = 1;
    return f;
}

fnts* RenderDoc::font_datei(const std::string& pfad, const char* name) {
    fnts* f = neuer_eintrag(doc, name);
    if (!f) return nullptr;
    // Replaces the name by the path before the reader runs. If reading fails, the record is still
    // returned, without geladen being set here.
    std::strncpy(f->datei, pfad.c_str(), sizeof f->datei - 1);
    if (lese_font(doc, f) == 1) f->status.geladen = 1;
    return f;
}

fnts* RenderDoc::font_der_groesse(int32_t len, int32_t count, const char* name) {
    fnts* f = neuer_eintrag(doc, name);
    if (!f) return nullptr;
    // No glyphs are written and no table is built: the font serves for its size and score, not for
    // drawing.
    f->img = (uint8_t*)plat_alloc((size_t)len);
    f->len = len;
    f->count = count;
    f->status.geladen = 1;
    return f;
}

void RenderDoc::waehle(fnts* f) {
    for (int32_t i = 0; i < doc->max_font; ++i) doc->fonts[i]->status.aktuell = doc->fonts[i] == f;
    doc->a_font = f;
    // A null f deselects all fonts but leaves the last number in doc->font.
    if (f) doc->font = f->id;
}

SEITE* RenderDoc::seite(int32_t i, int32_t w, int32_t h) {
    SEITE* s = seite_ohne_bitmap(i);
    s->weite = w;
    s->wweite = (w + 15) / 16;
    s->hoehe = h;
    s->parts = 1;
    MHANDLE m = plat_global_alloc((uint32_t)(2 * s->wweite * h));
    s->bitmap = (uint8_t*)plat_global_lock(m);
    return s;
}

SEITE* RenderDoc::seite_ohne_bitmap(int32_t i) {
    seiten_platz(doc, i);
    // A second call for the same index returns the same record.
    if (!doc->seiten[i]) doc->seiten[i] = (SEITE*)plat_alloc(sizeof(SEITE));
    return doc->seiten[i];
}

RandSeite::RandSeite(RenderDoc& r, int32_t i, int32_t w, int32_t h, int32_t rand_zeilen) : rand(rand_zeilen) {
    s = r.seite_ohne_bitmap(i);
    s->weite = w;
    s->wweite = (w + 15) / 16;
    s->hoehe = h;
    s->parts = 1;
    // With w = 32, h = 10 and 4 guard rows, a row has 4 bytes, the block 72, and the bitmap starts
    // at byte 16.
    block.assign(2 * (size_t)s->wweite * (size_t)(h + 2 * rand), 0);
    s->bitmap = block.data() + 2 * (size_t)s->wweite * (size_t)rand;
}

RandSeite::~RandSeite() {
    // The bitmap points into block, so the page record must let go of it before the vector is
    // freed.
    if (s) s->bitmap = nullptr;
}

int32_t RandSeite::rand_tinte() const {
    size_t zeile = 2 * (size_t)s->wweite, oben = zeile * (size_t)rand;
    int32_t n = 0;
    for (size_t k = 0; k < block.size(); ++k) {
        if (k >= oben && k < oben + zeile * (size_t)s->hoehe) continue;
        // Each round clears the lowest set bit, so 0xA0 counts 2.
        for (uint8_t b = block[k]; b; b &= (uint8_t)(b - 1)) ++n;
    }
    return n;
}
