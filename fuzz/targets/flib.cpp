// Fuzz target: the header and directory of a font library, searched for
// a few names at a few magnifications as the font search does.
#include <cstdint>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "fonts/flib.h"
#include "platform/platform.h"

int fuzz_flib(const uint8_t* data, size_t size) {
    FLIB_HEAD kopf;
    if (size < (size_t)FLIB_KOPF || !flib_kopf(data, &kopf)) return 0;
    size_t anfang = FLIB_KOPF + (uint16_t)kopf.com_len, n = (uint16_t)kopf.dir_len;
    if (anfang > size || size - anfang < n) return 0;
    DVI_DOC* doc = (DVI_DOC*)plat_alloc(sizeof(DVI_DOC));
    if (!doc) return 0;
    doc->h_dpi = 300;
    doc->no_of_flib = 1;
    doc->flib_head[0] = kopf;
    strcpy(doc->flib_name[0], "fuzz.fli");
    doc->flib[0] = (uint8_t*)plat_alloc(n + 1);
    if (doc->flib[0]) {
        memcpy(doc->flib[0], data + anfang, n);
        const char* namen[] = {"cmr10", "a", "cmr10.pk", ""};
        const int32_t mags[] = {1000, 1200, 0, -1000, 2147483647};
        for (const char* name : namen)
            for (int32_t mag : mags) {
                fnts f;
                memset(&f, 0, sizeof f);
                strcpy(f.datei, name);
                find_m_flib(doc, &f, mag, 50, 0);
                find_m_flib(doc, &f, mag, 32767, 0);
            }
        plat_free(doc->flib[0]);
    }
    plat_free(doc);
    return 0;
}
