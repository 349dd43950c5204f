/*
 * Puts the global settings into a fixed state, turns raw input into a file or a text, and renders
 * the pages of an opened document. The settings are shared by the whole process, so a run resets
 * them first and changes single ones afterwards, or the reset would undo the changes. The sample
 * document is kept across runs.
 */
#include "fuzz/fuzz_doc.h"

#include <cstring>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "engine/pages.h"
#include "fonts/missing.h"
#include "platform/platform.h"
#include "engine/page_bitmap.h"
#include "tests/support/dvi_writer.h"

void fuzz_einstellungen() {
    // A list still open from an earlier run is closed before MISSING gets its new name.
    if (miss) close_miss();
    settings_reset();
    plat_capture_boxes(1, 0);
    plat_clear_captured();
    plat_abandon_after(-1);
    plat_set_memory_budget(0);
    USER = EX;
    PROTOKOLL_DATEI = 1;
    std::string m = temp_dir() + "/fuzz_missing.fnt";
    setze_text(MISSING, sizeof MISSING, m.c_str());
    // Figures are read and framed, but no Ghostscript is started.
    setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, "/nonexistent/bw-fuzz-no-gs");
    std::string baum = std::string(BW_BINARY_DIR) + "/fixtures/trees/emtex";
    VERSION = EM_TEX;
    setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    H_DPI = V_DPI = 300;
}

std::string fuzz_datei(const uint8_t* data, size_t size, const char* name) {
    return write_temp_file(std::vector<uint8_t>(data, data + size), name);
}

std::vector<char> fuzz_text(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    // The terminator counts in the vector's size, so a caller that appends text must remove it
    // first.
    text.push_back(0);
    return text;
}

const std::string& fuzz_beispiel_dvi() {
    static std::string pfad;
    // The path doubles as the mark that the file has been written.
    if (pfad.empty()) {
        const int32_t PT = 65536;
        DviWriter w;
        w.pre();
        w.bop(1);
        w.fnt_def(0, 0, 10 * PT, 10 * PT, "cmr10");
        w.fnt(0);
        w.push();
        w.rule(PT, 100 * PT, false);
        w.down(20 * PT);
        w.set_char('A');
        w.pop();
        w.eop();
        pfad = write_temp_file(w.finish(DviPostOptions()), "fuzz_beispiel.dvi");
    }
    return pfad;
}

int32_t fuzz_alle_seiten(DVI_DOC* doc) {
    if (!doc->seiten) return 0;
    goto_page(doc, KEINE_SEITE);
    int32_t n = 0;
    while (doc->seiten && n < doc->limit_seiten && doc->seiten[n]) {
        // Rendered, not shown: the reduction for the screen reads no input
        // and costs a fuzzer run far more than the page itself.
        read_it(doc, n);
        // read_it can leave the document without its page table, so the table is tested again
        // before it is indexed; that page is not counted.
        if (!doc->seiten) break;
        if (doc->seiten[n]) free_bitmap(doc->seiten[n]);
        n++;
    }
    return n;
}
