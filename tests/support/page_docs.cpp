/*
 * Builds DVI files in memory with a DviWriter and opens them through a TestDoc. Page offsets are
 * taken from the writer just before bop and just after eop, so entry k of each list in PageDvi
 * belongs to page k of the finished bytes. oeffne_seiten puts such bytes on disk and opens them up
 * to an empty page table.
 */
#include "tests/support/page_docs.h"

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"

int32_t PageDvi::letzte_ende() const {
    // Skips the 223 padding back to the id byte; the four pointer bytes lie before it, so an id
    // byte at 104 gives 100.
    int32_t i = (int32_t)bytes.size() - 1;
    while (i > 0 && bytes[(size_t)i] == 223) --i;
    return i - 4;
}

PageDvi seiten_dvi(const std::vector<int32_t>& nummern, bool postamble) {
    PageDvi d;
    DviWriter w;
    w.pre();
    for (int32_t nr : nummern) {
        d.bops.push_back(w.offset());
        w.bop(nr);
        w.push();
        w.down(DVI_INCH / 2);
        w.rule(4 * 65536, DVI_INCH, true);
        w.pop();
        w.eop();
        d.enden.push_back(w.offset());
    }
    if (postamble) d.post = w.offset();
    d.bytes = w.finish(postamble);
    d.nummern = nummern;
    return d;
}

PageDvi seiten_dvi(int n, bool postamble) {
    std::vector<int32_t> nummern;
    for (int i = 1; i <= n; ++i) nummern.push_back(i);
    return seiten_dvi(nummern, postamble);
}

int16_t oeffne_seiten(TestDoc& t, const std::vector<uint8_t>& bytes, const char* name, bool less_mem) {
    LESS_MEM = less_mem ? 1 : 0;
    t.file(bytes, name);
    // Must follow file(), which replaces the record holding this bit.
    t.doc->status.physikal = 0;
    return t.open_without_pages();
}

std::vector<uint8_t> figur_dvi(const std::string& eps, const std::string& schluessel, int seiten) {
    DviWriter w;
    w.pre();
    for (int i = 0; i < seiten; ++i) {
        w.bop(i + 1);
        w.down(2 * DVI_INCH);
        w.special("PSfile=\"" + eps + "\" " + schluessel);
        w.eop();
    }
    return w.finish();
}

const char* ghostscript_name() {
    size_t n = 0;
    const char* const* namen = plat_ghostscript_namen(&n);
    for (size_t i = 0; i < n; ++i) {
        const char* aufruf[] = {namen[i], "--version", nullptr};
        if (plat_run_program(aufruf, 10000, nullptr, 0) == PROG_OK) return namen[i];
    }
    return nullptr;
}
