// Fuzz target: a VF file as read by lese_vfont, then every packet that it
// gave interpreted into a small page bitmap. The input also lies in the
// search path as fuzzvf.vf, so a local font of that name is the font
// itself; every other local font ends as a font that cannot be read.
// The packet commands that the characters cost are bounded: an input that
// passes the bound aborts, and the fuzzer reports it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/placement.h"
#include "fonts/font_table.h"
#include "fonts/vfont.h"
#include "platform/platform.h"

namespace {

const int ZEICHEN = 64;  // characters set per input
// Packet commands one character may cost here: ten times the engine's
// budget, far beyond any real font.
const int64_t ARBEIT = 100000;

char ordner[512];

void ordner_weg() { plat_remove_scratch(ordner); }

// The folder the input is written to, made once per process.
const char* such_ordner() {
    if (!ordner[0]) {
        if (!plat_scratch_dir(ordner, sizeof ordner)) return nullptr;
        atexit(ordner_weg);
    }
    return ordner;
}

bool als_datei(const uint8_t* data, size_t size) {
    const char* o = such_ordner();
    if (!o) return false;
    std::string name = std::string(o) + "/fuzzvf.vf";
    FHANDLE h = Fcreate(name.c_str(), 0);
    if (h == INVALID_FHANDLE) return false;
    Fwrite(h, (int32_t)size, data);
    Fclose(h);
    return true;
}

}  // namespace

int fuzz_vf(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    USER = EX;  // no boxes
    auto version = VERSION;
    VERSION = EM_TEX;
    DVI_DOC* doc = (DVI_DOC*)plat_alloc(sizeof(DVI_DOC));
    if (!doc) return 0;
    doc->mag = 1000;
    doc->h_dpi = doc->v_dpi = 300;
    doc->fkt = 100;
    doc->hfkt = doc->vfkt = 6314;
    doc->hrfkt = doc->vrfkt = 31;
    doc->max_mass = 21000000;
    doc->groessen[0] = 1;  // nothing to scan
    if (als_datei(data, size)) snprintf(doc->suchpfad1, sizeof doc->suchpfad1, "%s", ordner);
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
    int64_t arbeit = 0;
    for (int32_t i = 0; f->zeichen && i < f->ende && i < ZEICHEN; ++i) {
        doc->a_font = f;
        doc->koord = KOORD{0, 64 * 6314 / 100, 0, 0, 0, 0};
        doc->vf_arbeit = 0;
        put_char(doc, f->zeichen[i].nr, 1, s);
        arbeit += doc->vf_arbeit;
    }
    if (arbeit > ZEICHEN * ARBEIT) {
        fprintf(stderr, "fuzz_vf: %lld packet commands for one input\n", (long long)arbeit);
        abort();
    }
    font_free(doc, f);
    vf_lokale_freigeben(doc, f);
    vf_lokale_alle_freigeben(doc);
    plat_free(f);
    plat_free(s->bitmap);
    plat_free(s);
    if (doc->stack) plat_free(doc->stack);
    plat_free(doc);
    VERSION = version;
    return 0;
}
