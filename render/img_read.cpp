// GEM IMG, one plane: a header of big-endian words, then the lines coded
// as solid runs, pattern runs, bit strings and scanline repeats. A set bit
// is ink.
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "render/image.h"

namespace {

const int16_t MSG_DEFEKT = 3210;
const int32_t MAX_TIEFE = 10;

uint16_t be16(const uint8_t* p) { return (uint16_t)(p[0] << 8 | p[1]); }

// version 0, headlen 2, nplanes 4, patlen 6, pixelw 8, pixelh 10, linew 12, lineh 14
IMGHEADER img_kopf(const uint8_t* b) {
    IMGHEADER k;
    k.version = be16(b);
    k.headlen = be16(b + 2);
    k.nplanes = be16(b + 4);
    k.patlen = be16(b + 6);
    k.pixelw = be16(b + 8);
    k.pixelh = be16(b + 10);
    k.linew = be16(b + 12);
    k.lineh = be16(b + 14);
    return k;
}

// Dots per inch from the pixel size in micrometres, rounded, divided by
// the magnification; within -5 .. +4 dpi of the page's it is the page's.
// 0 (not drawn) for a pixel size or magnification of 0.
int32_t aufloesung(uint16_t mikrometer, int32_t scaled, int32_t dpi) {
    if (mikrometer == 0 || scaled == 0) return 0;
    uint32_t r = ((5u * mikrometer + 254000u) / mikrometer * 1000u / (uint32_t)scaled) / 10u;
    if (dpi > 0 && (r + 5) / (uint32_t)dpi == 1 && (r + 5) % (uint32_t)dpi < 10) r = (uint32_t)dpi;
    return r > (uint32_t)INT32_MAX ? 0 : (int32_t)r;
}

// The output of one line: bytes past its end are dropped.
struct AUSGABE {
    uint8_t* dest;
    int32_t bytes, pos;
    bool voll() const { return pos >= bytes; }
    void setze(uint8_t b) {
        if (pos < bytes) dest[pos] = b;
        ++pos;
    }
};

// The next n input bytes, or as many as the data still has.
const uint8_t* nimm(IMG_LESER* l, uint32_t n, uint32_t* da) {
    const uint8_t* p = l->buffer;
    uint32_t rest = (uint32_t)(l->ende - p);
    *da = n < rest ? n : rest;
    l->buffer += *da;
    return p;
}

// 00 n pattern[patlen]: the pattern n times
void muster(IMG_LESER* l, AUSGABE& a, uint8_t n, uint16_t patlen) {
    uint32_t da;
    const uint8_t* p = nimm(l, patlen, &da);
    for (uint32_t i = 0; i < n && !a.voll(); ++i)
        for (uint32_t j = 0; j < da && !a.voll(); ++j) a.setze(p[j]);
}

// 80 n bytes[n]: copied
void bitstring(IMG_LESER* l, AUSGABE& a, uint8_t n) {
    uint32_t da;
    const uint8_t* p = nimm(l, n, &da);
    for (uint32_t j = 0; j < da && !a.voll(); ++j) a.setze(p[j]);
}

// b: b & 7F bytes of FF (b & 80 set) or of 00
void voll(AUSGABE& a, uint8_t b) {
    uint8_t wert = (b & 0x80) ? 0xFF : 0x00;
    for (int32_t n = b & 0x7F; n > 0 && !a.voll(); --n) a.setze(wert);
}

}  // namespace

void read_img_line(IMG_LESER* l, uint8_t* dest, int32_t patlen, int32_t bytes) {
    if (l->defekt) return;
    if (l->nlines > 0 && l->last_line) {
        --l->nlines;
        std::memcpy(dest, l->last_line, (size_t)bytes);
        l->last_line = dest;
        return;
    }
    l->nlines = 0;
    if (++l->recurse > MAX_TIEFE) {
        l->defekt = true;
        Error(MSG_DEFEKT, 0);
        --l->recurse;
        return;
    }
    AUSGABE a = {dest, bytes, 0};
    while (!a.voll() && l->buffer < l->ende) {
        uint8_t b = *l->buffer++;
        if (b == 0x00 || b == 0x80) {
            if (l->buffer == l->ende) break;
            uint8_t n = *l->buffer++;
            if (b == 0x80) {
                bitstring(l, a, n);
            } else if (n != 0) {
                muster(l, a, n, (uint16_t)patlen);
            } else {
                // 00 00 f n: the next line, n times; the flag byte is not tested
                uint32_t da;
                const uint8_t* p = nimm(l, 2, &da);
                if (da < 2) break;
                read_img_line(l, dest, patlen, bytes);
                l->nlines = (int32_t)p[1] - 1;
                l->last_line = dest;
                break;
            }
        } else {
            voll(a, b);
        }
    }
    if (bytes & 1) dest[bytes] = 0;
    --l->recurse;
}

int read_img_img(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t scaled, int32_t* h_img, int32_t* v_img) {
    uint8_t b[IMG_KOPF];
    if (!kopf_lesen(doc, fh, b, IMG_KOPF)) return 0;
    IMGHEADER k = img_kopf(b);
    if (k.nplanes != 1) {
        Fclose(fh);
        melde_monochrom(doc);
        return 0;
    }
    int32_t start = 2 * (int32_t)k.headlen;
    if (Fseek(start, fh, 0) <= 0) {
        Fclose(fh);
        melde_defekt(doc);
        return 0;
    }
    *h_img = aufloesung(k.pixelw, scaled, doc->h_dpi);
    *v_img = aufloesung(k.pixelh, scaled, doc->v_dpi);
    bild_beschreiben(img, k.linew, k.lineh);
    int32_t laenge;
    uint8_t* daten = bild_daten(doc, fh, img, start, &laenge, false);
    if (!daten) return 1;
    IMG_LESER l = {daten, daten + laenge, 0, 0, nullptr, false};
    int32_t bytes = (k.linew + 7) / 8;
    for (int32_t i = 0; i < img->fd_h; ++i)
        read_img_line(&l, img->fd_addr + (size_t)i * bild_zeile(img), k.patlen, bytes);
    plat_free(daten);
    return 1;
}
