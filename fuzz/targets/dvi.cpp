// A DVI file opened, with the whole-file cache and with the single-page
// cache, and every page interpreted and drawn.
#include "core/settings.h"
#include "core/dvi_doc.h"
#include "engine/open_doc.h"
#include "fuzz/fuzz_doc.h"
#include "tests/support/test_doc.h"

int fuzz_dvi(const uint8_t* data, size_t size) {
    std::string pfad = fuzz_datei(data, size, "fuzz.dvi");
    for (int32_t less_mem : {0, 1}) {
        TestDoc t;
        fuzz_einstellungen();
        LESS_MEM = less_mem;
        t.record(pfad);
        // Shown 1:1: the reduction of the start page for the screen reads
        // no input and would cost more than everything else.
        t.doc->status.hfaktor = t.doc->status.vfaktor = 1;
        if (open_doc(t.doc, 0) == 1) fuzz_alle_seiten(t.doc);
    }
    return 0;
}
