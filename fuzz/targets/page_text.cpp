// A DVI file opened and the text of every page made, with a search
// through it and the text file written.
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/open_doc.h"
#include "text/search.h"
#include "fuzz/fuzz_doc.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

int fuzz_page_text(const uint8_t* data, size_t size) {
    std::string pfad = fuzz_datei(data, size, "fuzz.dvi");
    TestDoc t;
    fuzz_einstellungen();
    t.record(pfad);
    t.doc->status.hfaktor = t.doc->status.vfaktor = 1;
    if (open_doc(t.doc, 0) != 1) return 0;
    int32_t n = text_seitenzahl(t.doc);
    std::vector<char> aus;
    for (int32_t i = 0; i < n; ++i) text_der_seite(t.doc, i, (i & 1) != 0, &aus);
    TEXT_FUND f = {};
    text_finden(t.doc, text_muster("e", false), false, true, TEXT_VOR_ANFANG, 0, &f);
    text_finden(t.doc, text_muster("Seite", true), true, false, TEXT_VOR_ANFANG, 0, &f);
    if (n > 0) text_schreiben(t.doc, 0, n - 1, (temp_dir() + "/fuzz.txt").c_str(), true);
    return 0;
}
