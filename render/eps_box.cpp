// The box of an EPS file: the first %%BoundingBox of four numbers within
// the first bytes of its PostScript ("(atend)" and the like are passed
// over).
#include "render/eps_box.h"

#include <cstring>

#include "core/runtime.h"
#include "platform/platform.h"
#include "render/special_text.h"

namespace {

const int32_t BBOX_SUCHE = 4096;            // bytes of the PostScript searched for the box
const int32_t DOS_KOPF = 30;
const int64_t GROESSTER_WERT = 1000000000;  // thousandths of a big point: 350 m

uint32_t le32(const uint8_t* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

bool box_im_text(const char* text, int64_t box[4]) {
    for (const char* p = text; (p = std::strstr(p, "%%BoundingBox:")) != nullptr; ++p) {
        const char* q = p + 14;
        int64_t v[4];
        int i = 0;
        for (; i < 4; ++i) {
            while (*q == ' ' || *q == '\t') ++q;
            if (!tausendstel(&q, GROESSTER_WERT, &v[i])) break;
        }
        if (i < 4) continue;
        for (int k = 0; k < 4; ++k) box[k] = v[k];
        return true;
    }
    return false;
}

}  // namespace

bool eps_dos_abschnitt(const uint8_t* kopf, int32_t n, uint32_t* ab, uint32_t* laenge) {
    if (n < DOS_KOPF || kopf[0] != 0xC5 || kopf[1] != 0xD0 || kopf[2] != 0xD3 || kopf[3] != 0xC6) return false;
    *ab = le32(kopf + 4);
    *laenge = le32(kopf + 8);
    return true;
}

bool eps_box_lesen(const char* pfad, int64_t box[4]) {
    FHANDLE fh = plat_open_datei(pfad);  // never waits on a FIFO
    if (fh == INVALID_FHANDLE) return false;
    char text[BBOX_SUCHE + 1];
    int32_t n = Fread(fh, BBOX_SUCHE, text);
    uint32_t ab = 0, laenge = 0;
    if (n > 0 && eps_dos_abschnitt((const uint8_t*)text, n, &ab, &laenge)) {
        n = 0;
        if (ab >= (uint32_t)DOS_KOPF && ab <= 0x7FFFFFFFu && Fseek((int32_t)ab, fh, 0) == (int32_t)ab)
            n = Fread(fh, laenge < (uint32_t)BBOX_SUCHE ? (int32_t)laenge : BBOX_SUCHE, text);
    }
    Fclose(fh);
    text[n > 0 ? n : 0] = 0;
    return box_im_text(text, box);
}
