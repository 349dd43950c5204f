// The display buffer: the page bitmap turned upside down into the row
// order of a device-independent bitmap, reduced by 2 or 4 into grey
// levels for the smaller zoom steps. Built once per page and zoom step;
// painting only stretches it.
#include "render/display_buffer.h"

#include <cstring>

#include "core/dvi_doc.h"
#include "platform/platform.h"

// Palette of the 4-bit formats: 0 white, 15 black, the three-pixel 2x2
// patterns 7 and 14 grey, everything else light grey.
const uint8_t display_grau[16] = {255, 160, 160, 160, 160, 160, 160, 128,
                                  160, 160, 160, 160, 160, 160, 128, 0};
// c ink pixels -> 2^c - 1 (lower row pair) ...
const uint8_t copy_4_zu_1a[16] = {0, 1, 1, 3, 1, 3, 3, 7, 1, 3, 3, 7, 3, 7, 7, 15};
// ... and the same run one bit higher (upper row pair), 15 when full.
const uint8_t copy_4_zu_1b[16] = {0, 2, 2, 6, 2, 6, 6, 14, 2, 6, 6, 14, 6, 14, 14, 15};

DISPLAY_FORMAT display_format(int32_t f, int32_t w, int32_t h) {
    DISPLAY_FORMAT d;
    if (f == 1) {
        d = {1, 1, w, h, ((w + 31) / 32) * 4, h};
    } else if (f == 2 || f == 3) {
        d = {2, 4, w / 2, h / 2, ((2 * w + 31) / 32) * 4, h / 2 + 1};
    } else {
        d = {4, 4, w / 4, h / 4, ((w + 31) / 32) * 4, h / 4 + 1};
    }
    return d;
}

namespace {

// A zero-filled locked block of d.weite x d.zeilen_block bytes, or null.
uint8_t* puffer_block(const DISPLAY_FORMAT& d) {
    uint64_t bytes = static_cast<uint64_t>(d.weite) * static_cast<uint64_t>(d.zeilen_block);
    MHANDLE hdl = plat_global_alloc(static_cast<uint32_t>(bytes));
    if (!hdl) return nullptr;
    uint8_t* dst = static_cast<uint8_t*>(plat_global_lock(hdl));
    if (!dst) plat_global_free(hdl);
    return dst;
}

void block_frei(uint8_t* p) {
    MHANDLE h = plat_global_handle(p);
    plat_global_unlock(h);
    plat_global_free(h);
}

}  // namespace

void free_display_buffer(DVI_DOC* doc) {
    if (!doc->display) return;
    block_frei(doc->display);
    doc->display = nullptr;
}

namespace {

// Page rows are 2 * ((w + 15) / 16) bytes, top row first.
const uint8_t* page_row(const SEITE* s, int32_t b, int32_t y) {
    return s->bitmap + static_cast<size_t>(y) * static_cast<size_t>(b);
}

// Step 1: row y of the buffer is page row h - 1 - y.
void copy_1_zu_1(const SEITE* s, int32_t b, uint8_t* dst, int32_t weite) {
    int32_t h = s->hoehe;
    for (int32_t y = 0; y < h; y++) {
        std::memcpy(dst + static_cast<size_t>(y) * weite, page_row(s, b, h - 1 - y), b);
    }
}

// The four column pairs of a row byte (leftmost first), each in the low
// two bits of its own nibble of 16 bits: the lower row of a 2x2 block;
// shifted left by 2 the upper row.
struct PAARE {
    uint16_t v[256];
    PAARE() {
        for (unsigned x = 0; x < 256; ++x) {
            unsigned r = 0;
            for (int i = 0; i < 4; ++i) r |= ((x >> (6 - 2 * i)) & 3u) << (12 - 4 * i);
            v[x] = static_cast<uint16_t>(r);
        }
    }
};
const PAARE paare;

// Steps 2, 3: a 2x2 block -> one nibble, bits 3 2 upper row, 1 0 lower;
// a byte of each row gives two bytes of the buffer.
void copy_2_zu_1(const SEITE* s, int32_t b, uint8_t* dst, int32_t weite) {
    int32_t h = s->hoehe;
    for (int32_t k = 0; 2 * k < h - 1; k++) {
        const uint8_t* lo = page_row(s, b, h - 1 - 2 * k);
        const uint8_t* up = page_row(s, b, h - 2 - 2 * k);
        uint8_t* out = dst + static_cast<size_t>(k) * weite;
        for (int32_t m = 0; m < b; m++) {
            if ((up[m] | lo[m]) == 0) continue;  // eight blank columns
            unsigned n = static_cast<unsigned>(paare.v[up[m]] << 2) | paare.v[lo[m]];
            out[2 * m] |= static_cast<uint8_t>(n >> 8);
            out[2 * m + 1] |= static_cast<uint8_t>(n);
        }
    }
}

// Steps 4 and above: four rows by four columns -> one nibble.
void copy_4_zu_1(const SEITE* s, int32_t b, uint8_t* dst, int32_t weite) {
    int32_t h = s->hoehe;
    for (int32_t k = 0; 4 * k < h - 3; k++) {
        const uint8_t* r1 = page_row(s, b, h - 1 - 4 * k);
        const uint8_t* r2 = page_row(s, b, h - 2 - 4 * k);
        const uint8_t* r3 = page_row(s, b, h - 3 - 4 * k);
        const uint8_t* r4 = page_row(s, b, h - 4 - 4 * k);
        uint8_t* out = dst + static_cast<size_t>(k) * weite;
        for (int32_t m = 0; m < b; m++) {
            if ((r1[m] | r2[m] | r3[m] | r4[m]) == 0) continue;
            unsigned hi = copy_4_zu_1a[r1[m] >> 4] | copy_4_zu_1a[r2[m] >> 4] |
                          copy_4_zu_1b[r3[m] >> 4] | copy_4_zu_1b[r4[m] >> 4];
            unsigned lo = copy_4_zu_1a[r1[m] & 15] | copy_4_zu_1a[r2[m] & 15] |
                          copy_4_zu_1b[r3[m] & 15] | copy_4_zu_1b[r4[m] & 15];
            out[m] = static_cast<uint8_t>((hi << 4) | lo);
        }
    }
}

}  // namespace

bool display_baubar(const SEITE* s, const DISPLAY_FORMAT& d) {
    // Rows wider than the bitmap's own would be read past its end.
    if (!s || !s->bitmap || s->weite <= 0 || s->hoehe <= 0 || (int64_t)s->weite > 16 * (int64_t)s->wweite)
        return false;
    // The row length lives in a 16-bit field; a page that wide is not shown.
    if (d.weite > 32767) return false;
    return static_cast<uint64_t>(d.weite) * static_cast<uint64_t>(d.zeilen_block) <= 0xFFFFFFF0u;
}

void display_fuellen(const SEITE* s, const DISPLAY_FORMAT& d, uint8_t* dst) {
    int32_t b = 2 * ((s->weite + 15) / 16);
    if (d.teiler == 1) {
        copy_1_zu_1(s, b, dst, d.weite);
    } else if (d.teiler == 2) {
        copy_2_zu_1(s, b, dst, d.weite);
    } else {
        copy_4_zu_1(s, b, dst, d.weite);
    }
}

uint8_t* display_vorrat(const SEITE* s, const DISPLAY_FORMAT& d) {
    return s && s->vorrat && s->vorrat_teiler == d.teiler && s->vorrat_weite == d.weite ? s->vorrat : nullptr;
}

void free_display_vorrat(SEITE* s) {
    if (!s || !s->vorrat) return;
    block_frei(s->vorrat);
    s->vorrat = nullptr;
}

int free_display_vorraete(DVI_DOC* doc) {
    int n = 0;
    for (int32_t i = 0; doc && doc->seiten && i < doc->limit_seiten; ++i) {
        SEITE* s = doc->seiten[i];
        if (s && s->vorrat) ++n;
        free_display_vorrat(s);
    }
    return n;
}

int16_t display_vorbereiten(DVI_DOC* doc, int32_t seite) {
    SEITE* s = seite_bei(doc, seite);
    if (!s || !s->bitmap) return 0;
    DISPLAY_FORMAT d = display_format(doc->status.vfaktor, s->weite, s->hoehe);
    if (display_vorrat(s, d)) return 1;
    free_display_vorraete(doc);
    if (!display_baubar(s, d)) return 0;
    uint8_t* dst = puffer_block(d);
    if (!dst) return -1;
    display_fuellen(s, d, dst);
    s->vorrat = dst;
    s->vorrat_teiler = static_cast<int16_t>(d.teiler);
    s->vorrat_weite = static_cast<int16_t>(d.weite);
    return 1;
}

void copy_to_display_buffer(DVI_DOC* doc) {
    SEITE* s = gezeigte_seite(doc);
    if (!s || !s->bitmap) {
        // An old buffer would be taken for this page at this zoom step,
        // in a format it does not have.
        if (doc) free_display_buffer(doc);
        return;
    }
    doc->page_in_display = doc->dseite;
    free_display_buffer(doc);

    DISPLAY_FORMAT d = display_format(doc->status.vfaktor, s->weite, s->hoehe);
    if (!display_baubar(s, d)) return;
    uint8_t* dst = display_vorrat(s, d);
    if (dst) {
        s->vorrat = nullptr;
    } else {
        free_display_vorrat(s);
        dst = puffer_block(d);
        if (!dst) return;
        display_fuellen(s, d, dst);
    }
    doc->display = dst;
    doc->display_weite = static_cast<int16_t>(d.weite);
}
