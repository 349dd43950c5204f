// Shared by the image reader targets: the input as an image file whose
// first byte selects the reader under test, read and placed onto a small
// page at a point that cuts the image at the left edge.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "fuzz/fuzz_doc.h"
#include "platform/platform.h"
#include "render/image.h"

inline int bild_ziel(const uint8_t* data, size_t size, const char* name, uint8_t erstes) {
    if (size > 1 << 16) return 0;
    fuzz_einstellungen();
    std::vector<uint8_t> datei(data, data + size);
    if (!datei.empty()) datei[0] = erstes;
    std::string pfad = fuzz_datei(datei.data(), datei.size(), name);
    // The last input byte decides the resolution rule for PCX and BMP.
    SKAL_EMTEX = size > 0 && (data[size - 1] & 1);
    EM_X = EM_Y = 150;
    DVI_DOC* doc = (DVI_DOC*)plat_alloc(sizeof(DVI_DOC));
    SEITE* s = (SEITE*)plat_alloc(sizeof(SEITE));
    uint8_t* bitmap = (uint8_t*)plat_alloc(2 * 16 * 128);
    if (doc && s && bitmap) {
        doc->h_dpi = doc->v_dpi = 300;
        doc->i_cur_h = -7;
        doc->i_cur_v = 5;
        s->weite = 256;
        s->wweite = 16;
        s->hoehe = 128;
        s->parts = 1;
        s->bitmap = bitmap;
        set_img_datei(doc, s, 1000, pfad.c_str(), (int16_t)(size > 1 && (data[1] & 1)));
        bilder_frei(doc);
    }
    plat_free(bitmap);
    plat_free(s);
    plat_free(doc);
    return 0;
}
