// ZSoft PCX, monochrome: a 128-byte header, then run-length coded rows.
// A clear bit is ink.
#include "core/runtime.h"
#include "render/image.h"

namespace {

uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

// id 0, version 1, comp 2, bps 3, xoff 4, yoff 6, pixelw 8, pixelh 10,
// hr 12, vr 14, palette 16[48], dummy 64, colors 65, bytewidth 66, nix 68[60]
PCX_HEADER pcx_kopf(const uint8_t* b) {
    PCX_HEADER k;
    k.id = b[0];
    k.version = b[1];
    k.comp = b[2];
    k.bps = b[3];
    k.xoff = le16(b + 4);
    k.yoff = le16(b + 6);
    k.pixelw = le16(b + 8);
    k.pixelh = le16(b + 10);
    k.hr = le16(b + 12);
    k.vr = le16(b + 14);
    k.colors = b[65];
    k.bytewidth = le16(b + 66);
    return k;
}

// The rows one after another, bytewidth bytes each: a byte with the two
// top bits set repeats the next byte (its low six bits times), any other
// byte stands for itself. A run may go on into the next row; bytes past
// the pixel row are dropped, and so is whatever the data lacks.
void pcx_dekodieren(const uint8_t* p, const uint8_t* ende, uint16_t bytewidth, MFDB* img) {
    if (bytewidth == 0) return;
    size_t zeile = bild_zeile(img), spalte = 0;
    int32_t reihe = 0;
    while (p < ende && reihe < img->fd_h) {
        uint8_t b = *p++, n = 1;
        if ((b & 0xC0) == 0xC0) {
            if (p == ende) break;
            n = b & 0x3F;
            b = *p++;
        }
        for (; n > 0 && reihe < img->fd_h; --n) {
            if (spalte < zeile) img->fd_addr[(size_t)reihe * zeile + spalte] = b;
            if (++spalte == bytewidth) {
                spalte = 0;
                ++reihe;
            }
        }
    }
}

}  // namespace

int read_pcx_img(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t scaled, int32_t* h_img, int32_t* v_img) {
    uint8_t b[PCX_KOPF];
    if (!kopf_lesen(doc, fh, b, PCX_KOPF)) return 0;
    PCX_HEADER k = pcx_kopf(b);
    if (k.colors > 1 || k.bps > 1) {
        Fclose(fh);
        melde_monochrom(doc);
        return 0;
    }
    bild_aufloesung(doc, h_img, v_img);
    bild_beschreiben(img, (uint16_t)(k.pixelw - k.xoff + 1), (uint16_t)(k.pixelh - k.yoff + 1));
    int32_t laenge;
    uint8_t* daten = bild_daten(doc, fh, img, PCX_KOPF, &laenge, true);
    if (!daten) return 1;
    pcx_dekodieren(daten, daten + laenge, k.bytewidth, img);
    plat_free(daten);
    return 1;
}
