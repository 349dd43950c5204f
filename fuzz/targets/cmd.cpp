// A command string for the dispatcher, followed by a sound document, so
// that its options act on an opening; every document it opened is drawn
// and released.
#include "engine/dispatcher.h"
#include "engine/document.h"
#include "fuzz/fuzz_doc.h"
#include "tools/display_headless.h"

int fuzz_cmd(const uint8_t* data, size_t size) {
    fuzz_einstellungen();
    std::vector<char> befehl = fuzz_text(data, size);
    befehl.pop_back();
    befehl.push_back(' ');
    const std::string& dvi = fuzz_beispiel_dvi();
    befehl.insert(befehl.end(), dvi.begin(), dvi.end());
    befehl.push_back(0);
    process_cmd(1, befehl.data(), 0);
    for (int i = 0; i < headless_doc_count(); i++)
        if (headless_doc(i)) fuzz_alle_seiten(headless_doc(i));
    for (int i = 0; i < headless_doc_count(); i++)
        if (headless_doc(i)) FreeDoc(headless_doc(i));
    headless_forget_docs();
    fuzz_einstellungen();
    return 0;
}
