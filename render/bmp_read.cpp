// Windows bitmaps, one bit per pixel, uncompressed: BITMAPFILEHEADER,
// BITMAPINFOHEADER (or a longer successor), a palette of two colours and
// rows of whole 32-bit words, bottom row first (top row first when the
// height is negative). Ink is where the palette says dark, whatever the
// bit; the descriptor gets the polarity of PCX: a clear bit is ink.

#include "core/runtime.h"
#include "render/image.h"

namespace {

const uint32_t INFO_KOPF = 40;  // BITMAPINFOHEADER
const int32_t PALETTE_EINTRAEGE = 2;

uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }

// "BM" 0, bfSize 2, reserved 6, bfOffBits 10; biSize 14, biWidth 18,
// biHeight 22, biPlanes 26, biBitCount 28, biCompression 30, biSizeImage 34
BM_HEADER bm_kopf(const uint8_t* b) {
    BM_HEADER k;
    k.hdrlen = le32(b + 10);
    k.infolen = le32(b + 14);
    k.pixelw = (int32_t)le32(b + 18);
    k.pixelh = (int32_t)le32(b + 22);
    k.planes = le16(b + 26);
    k.colors = le16(b + 28);
    k.kompression = le32(b + 30);
    k.bildlaenge = le32(b + 34);
    return k;
}

// A palette entry blue, green, red, 0: dark below half the brightness.
bool dunkel(const uint8_t* e) { return 114 * e[0] + 587 * e[1] + 299 * e[2] < 127500; }

// How the file's bits become the descriptor's: as they are (index 0 is
// ink), inverted (index 1 is ink), or all ink / no ink at all.
enum UMSETZUNG { GLEICH, UMGEKEHRT, ALLES_TINTE, KEINE_TINTE };

UMSETZUNG umsetzung(const uint8_t* palette) {
    bool d0 = dunkel(palette), d1 = dunkel(palette + 4);
    if (d0 && d1) return ALLES_TINTE;
    if (!d0 && !d1) return KEINE_TINTE;
    return d0 ? GLEICH : UMGEKEHRT;
}

// Bytes of a file row: whole 32-bit words.
uint32_t reihe_bytes(int32_t w) { return (uint32_t)(((uint64_t)w + 31) / 32 * 4); }

void zeilen_kopieren(const uint8_t* daten, const BM_HEADER& k, UMSETZUNG u, MFDB* img) {
    size_t zeile = bild_zeile(img), reihe = reihe_bytes(k.pixelw);
    size_t n = reihe < zeile ? reihe : zeile;
    for (int32_t r = 0; r < img->fd_h; ++r) {
        // Bottom up unless the height is negative.
        int32_t quelle = k.pixelh > 0 ? img->fd_h - 1 - r : r;
        const uint8_t* q = daten + (size_t)quelle * reihe;
        uint8_t* z = img->fd_addr + (size_t)r * zeile;
        for (size_t i = 0; i < n; ++i) {
            switch (u) {
            case GLEICH: z[i] = q[i]; break;
            case UMGEKEHRT: z[i] = (uint8_t)~q[i]; break;
            case ALLES_TINTE: z[i] = 0x00; break;
            case KEINE_TINTE: z[i] = 0xFF; break;
            }
        }
    }
}

// 0 refused (reported), 1 readable: the layout and the place of palette
// and rows within the file of `laenge` bytes.
int pruefen(DVI_DOC* doc, const uint8_t* b, const BM_HEADER& k, int32_t laenge) {
    if (b[0] != 'B' || b[1] != 'M' || k.infolen < INFO_KOPF || k.pixelw < 0 || k.pixelh == INT32_MIN) {
        melde_defekt(doc);
        return 0;
    }
    if (k.planes != 1 || k.colors != 1 || k.kompression != 0) {
        melde_monochrom(doc);
        return 0;
    }
    uint64_t hoehe = k.pixelh < 0 ? -(int64_t)k.pixelh : k.pixelh;
    uint64_t daten = (uint64_t)reihe_bytes(k.pixelw) * hoehe;
    uint64_t palette_ende = 14 + (uint64_t)k.infolen + 4 * PALETTE_EINTRAEGE;
    if (laenge < 0 || palette_ende > (uint64_t)laenge || (uint64_t)k.hdrlen + daten > (uint64_t)laenge ||
        (uint64_t)k.hdrlen + k.bildlaenge > (uint64_t)laenge || k.hdrlen < BM_KOPF) {
        melde_defekt(doc);
        return 0;
    }
    return 1;
}

}  // namespace

int read_bm_img(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t scaled, int32_t* h_img, int32_t* v_img) {
    uint8_t b[BM_KOPF];
    if (!kopf_lesen(doc, fh, b, BM_KOPF)) return 0;
    BM_HEADER k = bm_kopf(b);
    if (!pruefen(doc, b, k, Fseek(0, fh, 2))) {
        Fclose(fh);
        return 0;
    }
    uint8_t palette[4 * PALETTE_EINTRAEGE];
    if (Fseek((int32_t)(14 + k.infolen), fh, 0) != (int32_t)(14 + k.infolen) ||
        Fread(fh, sizeof palette, palette) != (int32_t)sizeof palette) {
        Fclose(fh);
        melde_defekt(doc);
        return 0;
    }
    bild_aufloesung(doc, h_img, v_img);
    bild_beschreiben(img, k.pixelw, k.pixelh < 0 ? -k.pixelh : k.pixelh);
    int32_t laenge;
    uint8_t* daten = bild_daten(doc, fh, img, (int32_t)k.hdrlen, &laenge, true);
    if (!daten) return 1;
    // The file was checked to hold every row; a read cut short leaves the
    // image out rather than reading past the data.
    if ((uint64_t)laenge >= (uint64_t)reihe_bytes(k.pixelw) * (uint64_t)img->fd_h)
        zeilen_kopieren(daten, k, umsetzung(palette), img);
    else
        bild_frei(img);
    plat_free(daten);
    return 1;
}
