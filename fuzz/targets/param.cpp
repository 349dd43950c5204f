// A parameter file read, written back and read again, then a document
// opened and drawn with what it set.
#include "config/param_file.h"
#include "core/dvi_doc.h"
#include "engine/open_doc.h"
#include "fuzz/fuzz_doc.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

int fuzz_param(const uint8_t* data, size_t size) {
    const std::string& dvi = fuzz_beispiel_dvi();
    TestDoc t;
    fuzz_einstellungen();
    std::string pfad = fuzz_datei(data, size, "fuzz.cnf");
    if (read_parameter_datei(pfad.c_str()) == 0) return 0;
    std::string zurueck = temp_dir() + "/fuzz_zurueck.cnf";
    if (write_parameter_datei(zurueck.c_str())) read_parameter_datei(zurueck.c_str());
    t.record(dvi);
    t.doc->status.hfaktor = t.doc->status.vfaktor = 1;  // see the target dvi
    if (open_doc(t.doc, 0) == 1) fuzz_alle_seiten(t.doc);
    return 0;
}
