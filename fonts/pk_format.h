// Layout of PK character preambles, shared by the table builder and the
// glyph decoder. Every reader here checks its bytes against the data's
// length.
#pragma once
#include <cstdint>

// Limits on what a character may claim, so that a damaged file cannot ask
// for unbounded memory.
const int32_t PK_MAX_CODE = 65535;
const int32_t PK_MAX_SEITE = 16384;              // width and height in pixels
const int64_t PK_MAX_GLYPH_BYTES = 16 * 1024 * 1024;

// Big-endian unsigned number of n (1..4) bytes.
inline uint32_t pk_zahl(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Signed number of n bytes (1, 2 or 4).
inline int32_t pk_zahl_signed(const uint8_t* p, int n) {
    uint32_t v = pk_zahl(p, n);
    if (n < 4 && (v & (1u << (8 * n - 1)))) v |= ~0u << (8 * n);
    return (int32_t)v;
}

// One character preamble as found at the flag byte.
struct PK_KOPF {
    int32_t flag;
    int64_t cc;
    int64_t w, h;
    int32_t hoff, voff;
    int64_t tfm_p;    // offset of the byte before the three width bytes used
    int64_t voff_pos; // offset of the last byte of voff
    int64_t ende;     // offset just past the packet
};

// Bytes of the preamble after the flag byte: short, extended short, long.
inline int pk_kopf_laenge(int32_t flag) {
    int form = flag & 7;
    return form < 4 ? 10 : form < 7 ? 16 : 36;
}

// Reads the preamble whose flag byte is at img[f]. Result 1 when the
// preamble and the packet lie inside the len bytes, 0 otherwise.
inline int pk_kopf_lesen(const uint8_t* img, int64_t len, int64_t f, PK_KOPF* k) {
    if (f < 0 || f >= len) return 0;
    int32_t flag = img[f];
    int hl = pk_kopf_laenge(flag);
    if (f + hl >= len) return 0;
    const uint8_t* p = img + f + 1;
    int form = flag & 7;
    k->flag = flag;
    k->voff_pos = f + hl;
    if (form < 4) {
        k->ende = f + 3 + p[0] + 256 * (int64_t)(flag & 3);
        k->cc = p[1];
        k->tfm_p = f + 2;
        k->w = p[6];
        k->h = p[7];
        k->hoff = pk_zahl_signed(p + 8, 1);
        k->voff = pk_zahl_signed(p + 9, 1);
    } else if (form < 7) {
        k->ende = f + 4 + pk_zahl(p, 2) + 65536 * (int64_t)(flag & 3);
        k->cc = p[2];
        k->tfm_p = f + 3;
        k->w = pk_zahl(p + 8, 2);
        k->h = pk_zahl(p + 10, 2);
        k->hoff = pk_zahl_signed(p + 12, 2);
        k->voff = pk_zahl_signed(p + 14, 2);
    } else {
        k->ende = f + 9 + (int64_t)pk_zahl(p, 4);
        k->cc = pk_zahl_signed(p + 4, 4);
        k->tfm_p = f + 9;
        k->w = pk_zahl_signed(p + 20, 4);
        k->h = pk_zahl_signed(p + 24, 4);
        k->hoff = pk_zahl_signed(p + 28, 4);
        k->voff = pk_zahl_signed(p + 32, 4);
    }
    return k->ende <= len && k->voff_pos < k->ende;
}

struct DVI_DOC;
struct fnts;
// Builds the character table of a PK font from the bytes already in
// fnt->img (fnt->len of them); used by lese_font. 0 when memory ran out
// (nothing is kept then), 1 otherwise.
int pk_tabelle_bauen(DVI_DOC* doc, fnts* fnt);
