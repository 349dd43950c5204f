// Shared by the image reader targets: the input as an image file whose
// first byte selects the reader under test, read and placed onto a small
// page at a point that cuts the image at the left edge.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "render/image.h"

inline int bild_ziel(const uint8_t* data, size_t size, const char* name, uint8_t erstes) {
    static DVI_DOC* doc = nullptr;
    static SEITE seite;
    if (!doc) {
        doc = (DVI_DOC*)plat_alloc(sizeof(DVI_DOC));
        doc->h_dpi = doc->v_dpi = 300;
        seite.weite = 256;
        seite.wweite = 16;
        seite.hoehe = 128;
        seite.parts = 1;
        seite.bitmap = (uint8_t*)plat_alloc(2 * 16 * 128);
        plat_capture_boxes(1, 0);
    }
    std::string pfad = "/tmp/bw_fuzz_" + std::to_string((long)getpid()) + "_" + name;
    FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) {
        std::fputc(erstes, f);
        std::fwrite(data + 1, 1, size - 1, f);
    }
    std::fclose(f);
    // The last input byte decides the resolution rule for PCX and BMP.
    SKAL_EMTEX = size > 0 && (data[size - 1] & 1);
    EM_X = EM_Y = 150;
    doc->i_cur_h = -7;
    doc->i_cur_v = 5;
    std::memset(seite.bitmap, 0, 2 * 16 * 128);
    set_img_datei(doc, &seite, 1000, pfad.c_str(), (int16_t)(size > 1 && (data[1] & 1)));
    plat_clear_captured();
    std::remove(pfad.c_str());
    return 0;
}
