// An image file into the page bitmap: the format by the first byte, the
// place at the reference point, clipped to the strip held and scaled when
// the image's resolution differs from the page's.
#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "render/colour.h"
#include "render/image.h"

namespace {

const int16_t MSG_OEFFNEN = 3248;

// A rectangle of the page and the part of the image it shows.
struct PLATZ {
    int32_t x, y, weite, hoehe;  // on the page
    int32_t xoff, yoff;          // first image pixel shown, in page pixels
};

// 8 pixels of a row from bit `pos` on; bits outside the row are clear.
uint8_t acht_bits(const uint8_t* zeile, int64_t bytes, int64_t pos) {
    int64_t b = pos >= 0 ? pos / 8 : (pos - 7) / 8;
    int s = (int)(pos - 8 * b);
    uint32_t hi = (b >= 0 && b < bytes) ? zeile[b] : 0;
    uint32_t lo = (b + 1 >= 0 && b + 1 < bytes) ? zeile[b + 1] : 0;
    return (uint8_t)(((hi << 8 | lo) << s) >> 8);
}

// How the image's ink meets the page: `invert` for images in which a
// clear bit is ink, `loeschen` for an image in a light colour, whose ink
// clears the page.
struct ART {
    bool invert, loeschen;
};

void tinte(uint8_t* ziel, uint8_t bits, bool loeschen) {
    if (loeschen)
        *ziel &= (uint8_t)~bits;
    else
        *ziel |= bits;
}

// n pixels of an image row from bit `ab` ORed into a page row at bit x,
// a byte at a time.
void zeile_odern(uint8_t* ziel, int32_t x, const uint8_t* quelle, int64_t q_bytes, int32_t ab, int32_t n, ART art) {
    int32_t ende = x + n;
    for (int32_t j = x / 8; 8 * j < ende; ++j) {
        int32_t lo = 8 * j < x ? x - 8 * j : 0;
        int32_t hi = 8 * j + 8 > ende ? ende - 8 * j : 8;
        uint8_t maske = (uint8_t)((0xFF >> lo) & (0xFF << (8 - hi)));
        uint8_t v = acht_bits(quelle, q_bytes, (int64_t)ab + 8 * j - x);
        if (art.invert) v = (uint8_t)~v;
        tinte(&ziel[j], (uint8_t)(v & maske), art.loeschen);
    }
}

void unskaliert(SEITE* s, const MFDB* img, const PLATZ& p, ART art) {
    size_t zeile = 2 * (size_t)s->wweite;
    bild_arbeit.gesetzt += (int64_t)p.hoehe * ((p.weite + 7) / 8);
    for (int32_t r = 0; r < p.hoehe; ++r) {
        const uint8_t* q = img->fd_addr + (size_t)(p.yoff + r) * bild_zeile(img);
        zeile_odern(s->bitmap + (size_t)(p.y + r) * zeile, p.x, q, (int64_t)bild_zeile(img), p.xoff, p.weite, art);
    }
}

// Each page pixel takes the image pixel that falls on it. A scaled row is
// built once for each image row it comes from, with the bit alignment of
// the page, and ORed a byte at a time into every page row that shows that
// image row (a blank one not at all): the work follows the pixels
// covered, not the pixels a bit at a time.
void skaliert(SEITE* s, const MFDB* img, const PLATZ& p, ART art, int32_t h_img, int32_t v_img, int32_t h_dpi, int32_t v_dpi) {
    int32_t s0 = p.x % 8;
    size_t bytes = ((size_t)s0 + (size_t)p.weite + 7) / 8;
    int32_t* spalte = (int32_t*)plat_alloc(sizeof(int32_t) * (size_t)p.weite);
    uint8_t* reihe = (uint8_t*)plat_alloc(bytes);
    if (!spalte || !reihe) {
        if (spalte) plat_free(spalte);
        if (reihe) plat_free(reihe);
        return;
    }
    for (int32_t c = 0; c < p.weite; ++c) spalte[c] = (int32_t)((int64_t)(p.xoff + c) * h_img / h_dpi);
    size_t zeile = 2 * (size_t)s->wweite;
    int64_t gebaut = -1;
    bool leer = true;
    for (int32_t r = 0; r < p.hoehe; ++r) {
        int64_t qr = (int64_t)(p.yoff + r) * v_img / v_dpi;
        if (qr != gebaut) {
            const uint8_t* q = img->fd_addr + (size_t)qr * bild_zeile(img);
            std::memset(reihe, 0, bytes);
            leer = true;
            for (int32_t c = 0; c < p.weite; ++c) {
                int32_t qc = spalte[c];
                bool bit = (q[qc / 8] & (0x80 >> (qc % 8))) != 0;
                if (bit == art.invert) continue;
                int32_t b = s0 + c;
                reihe[b / 8] |= (uint8_t)(0x80 >> (b % 8));
                leer = false;
            }
            gebaut = qr;
        }
        if (leer) continue;
        uint8_t* z = s->bitmap + (size_t)(p.y + r) * zeile + p.x / 8;
        for (size_t j = 0; j < bytes; ++j) tinte(&z[j], reihe[j], art.loeschen);
        bild_arbeit.gesetzt += (int64_t)bytes;
    }
    plat_free(reihe);
    plat_free(spalte);
}

// Steps 5 to 7 of the placement: false when nothing of the image is on
// the strip (or its resolution is unusable).
bool platz_finden(DVI_DOC* doc, SEITE* s, const MFDB* img, int32_t h_img, int32_t v_img, int16_t hochsetzen, PLATZ* p) {
    if (h_img <= 0 || v_img <= 0 || doc->h_dpi <= 0 || doc->v_dpi <= 0) return false;
    int64_t x = (int64_t)doc->i_cur_h - s->x, y = (int64_t)doc->i_cur_v - s->y;
    int64_t w = (int64_t)img->fd_w * doc->h_dpi / h_img;
    int64_t h = (int64_t)img->fd_h * doc->v_dpi / v_img;
    if (hochsetzen) y -= h;
    int64_t sw = 16 * (int64_t)s->wweite;
    if (y + h < 0 || y > s->hoehe || x + w < 0 || x > sw) return false;
    if (x + w > sw) w = sw - x;
    if (y + h > s->hoehe) h = s->hoehe - y;
    int64_t xoff = 0, yoff = 0;
    if (x < 0) {
        xoff = -x;
        w -= xoff;
        x = 0;
    }
    if (y < 0) {
        yoff = -y;
        h -= yoff;
        y = 0;
    }
    if (w <= 0 || h <= 0) return false;
    *p = PLATZ{(int32_t)x, (int32_t)y, (int32_t)w, (int32_t)h, (int32_t)xoff, (int32_t)yoff};
    return true;
}

}  // namespace

namespace {

// The file read by the reader its first byte selects, its header alone
// (the reading the protocol names) or with its pixels; 0 when the file
// cannot be opened.
int16_t datei_lesen(DVI_DOC* doc, int32_t scaled, const char* name, BILD* b, bool pixel) {
    std::memset(b, 0, sizeof *b);
    // Ordinary files only: a FIFO, a device or a directory is not opened
    // (it could wait for ever) and reported as a file that cannot be.
    FHANDLE fh = plat_open_datei(name);
    if (fh == INVALID_FHANDLE) {
        Warning(MSG_OEFFNEN);
        Message(doc, "Fehler beim Öffnen von Bitmapdatei: ");
        WriteLN(doc, name);
        bild_fehlt(doc, name, "not found");
        return 0;
    }
    if (!pixel) {
        protokoll_still();
        Message(doc, "Lese Bitmapdatei: ");
        WriteLN(doc, name);
        ++bild_arbeit.gelesen;
    }
    uint8_t erstes = 0;
    if (Fread(fh, 1, &erstes) != 1) erstes = 0;
    b->invert = true;
    b->ganz = pixel;
    bilder_nur_kopf(!pixel);
    if (erstes == 0x0A || erstes == 0xCD) {
        b->ergebnis = (int16_t)read_pcx_img(doc, fh, &b->img, scaled, &b->h_img, &b->v_img);
    } else if (erstes == 'B') {
        b->ergebnis = (int16_t)read_bm_img(doc, fh, &b->img, scaled, &b->h_img, &b->v_img);
    } else {
        b->invert = false;
        b->ergebnis = (int16_t)read_img_img(doc, fh, &b->img, scaled, &b->h_img, &b->v_img);
    }
    bilder_nur_kopf(false);
    return 1;
}

// First the header: what is refused says so here, once per page.
void kopf_lesen(DVI_DOC* doc, int32_t scaled, const char* name, BILD* b) {
    if (datei_lesen(doc, scaled, name, b, false) && b->ergebnis == 0) bild_fehlt(doc, name, "refused");
}

// Then the pixels, when the image is on the page: into the kept image.
void pixel_lesen(DVI_DOC* doc, int32_t scaled, const char* name, BILD* b, bool gespeichert) {
    BILD ganz;
    b->ganz = true;
    if (!SHOW_IMG || !datei_lesen(doc, scaled, name, &ganz, true) || ganz.ergebnis == 0) return;
    if (!ganz.img.fd_addr) {
        if (ganz.img.fd_w > 0 && ganz.img.fd_h > 0)
            bild_fehlt(doc, name, bild_zu_gross(&ganz.img) ? "too large" : "no memory");
        return;
    }
    bild_arbeit.dekodiert += (int64_t)bild_zeile(&ganz.img) * ganz.img.fd_h;
    if (gespeichert) bilder_platz(doc, (uint64_t)bild_zeile(&ganz.img) * (uint64_t)ganz.img.fd_h, b);
    *b = ganz;
}

// The image's pixels into the page rectangle p, in the colour current.
void bild_einsetzen(DVI_DOC* doc, SEITE* s, const MFDB* img, const PLATZ& p, int32_t h_img, int32_t v_img, bool invert) {
    ART art = {invert, papierfarbe(doc)};
    if (h_img == doc->h_dpi && v_img == doc->v_dpi)
        unskaliert(s, img, p, art);
    else
        skaliert(s, img, p, art, h_img, v_img, doc->h_dpi, doc->v_dpi);
}

}  // namespace

int16_t set_img_datei(DVI_DOC* doc, SEITE* dseite, int32_t scaled, const char* name, int16_t hochsetzen) {
    // Kept by the full path: "a.img", ".\a.img" and "x\..\a.img" are one file.
    char voll[sizeof(BILD_GESPEICHERT::name)];
    if (!plat_full_path(name, voll, (int)sizeof voll)) std::snprintf(voll, sizeof voll, "%s", name);
    BILD eigenes;
    BILD* b = bild_gespeichert(doc, voll, scaled);
    if (!b) {
        kopf_lesen(doc, scaled, name, &eigenes);
        b = bild_speichern(doc, voll, scaled, &eigenes);
        if (!b) b = &eigenes;
    }
    if (b->ergebnis == 0) {
        if (b == &eigenes) bild_frei(&eigenes.img);
        return 0;
    }
    // Placed first: an image beside the page, however large, is never
    // decoded.
    PLATZ p;
    if (dseite && dseite->bitmap && SHOW_IMG && platz_finden(doc, dseite, &b->img, b->h_img, b->v_img, hochsetzen, &p)) {
        if (!b->ganz) pixel_lesen(doc, scaled, name, b, b != &eigenes);
        if (b->img.fd_addr) bild_einsetzen(doc, dseite, &b->img, p, b->h_img, b->v_img, b->invert);
    }
    if (b == &eigenes) bild_frei(&eigenes.img);
    return 1;
}

void bild_setzen(DVI_DOC* doc, SEITE* dseite, const MFDB* img, int32_t h_img, int32_t v_img, int16_t hochsetzen,
                 bool invert) {
    PLATZ p;
    if (dseite && dseite->bitmap && img->fd_addr && platz_finden(doc, dseite, img, h_img, v_img, hochsetzen, &p))
        bild_einsetzen(doc, dseite, img, p, h_img, v_img, invert);
}
