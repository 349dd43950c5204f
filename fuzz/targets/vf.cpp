// Fuzz target: a VF file as read by lese_vfont, then every packet that it
// gave interpreted into a small page bitmap. Local fonts are searched in
// no search path, so each ends as a font that cannot be read.
#include <cstdint>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/placement.h"
#include "fonts/font_table.h"
#include "fonts/vfont.h"
#include "platform/platform.h"

int fuzz_vf(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    USER = EX;  // no boxes
    DVI_DOC* doc = (DVI_DOC*)plat_alloc(sizeof(DVI_DOC));
    if (!doc) return 0;
    doc->mag = 1000;
    doc->h_dpi = doc->v_dpi = 300;
    doc->fkt = 100;
    doc->hfkt = doc->vfkt = 6314;
    doc->hrfkt = doc->vrfkt = 31;
    doc->max_mass = 21000000;
    doc->groessen[0] = 1;  // nothing to scan
    fnts* f = (fnts*)plat_alloc(sizeof(fnts));
    SEITE* s = (SEITE*)plat_alloc(sizeof(SEITE));
    uint8_t* img = (uint8_t*)plat_alloc(size ? size : 1);
    if (!f || !s || !img) return 0;
    memcpy(img, data, size);
    f->img = img;
    f->len = (int32_t)size;
    f->at_size = f->de_size = 10 << 16;
    f->status.vf = f->status.geladen = f->status.aktuell = 1;
    lese_vfont(doc, f);
    s->weite = 256;
    s->wweite = 16;
    s->hoehe = 128;
    s->parts = 1;
    s->bitmap = (uint8_t*)plat_alloc(2 * 16 * 128);
    for (int32_t i = 0; f->zeichen && i < f->ende && i < 64; ++i) {
        doc->a_font = f;
        doc->koord = KOORD{0, 64 * 6314 / 100, 0, 0, 0, 0};
        put_char(doc, f->zeichen[i].nr, 1, s);
    }
    font_free(doc, f);
    vf_lokale_freigeben(doc, f);
    vf_lokale_alle_freigeben(doc);
    plat_free(f);
    plat_free(s->bitmap);
    plat_free(s);
    if (doc->stack) plat_free(doc->stack);
    plat_free(doc);
    return 0;
}
