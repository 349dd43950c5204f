// Documents for the page finder and loader tests: pages that draw one
// rule each (no fonts needed), with the offsets of every page recorded,
// opened the way opening does before it asks for the first page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_doc.h"

struct PageDvi {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> bops;     // offset of each page's bop
    std::vector<int32_t> enden;    // offset just past each page's eop
    std::vector<int32_t> nummern;  // counter 0 of each page
    int32_t post = -1;             // offset of the post command, -1 without
    // Where the table says the last page ends: at the postamble pointer.
    int32_t letzte_ende() const;
};

// The four ways to a page table: the postamble's chain or a forward scan,
// each with the whole file in memory or read from the file.
struct Weg {
    const char* name;
    bool postamble;
    bool less_mem;
};

const Weg WEGE[] = {
    {"chain_cached", true, false},
    {"chain_from_file", true, true},
    {"scan_cached", false, false},
    {"scan_from_file", false, true},
};

// Pages with these counters 0, with or without postamble.
PageDvi seiten_dvi(const std::vector<int32_t>& nummern, bool postamble = true);
// n pages numbered 1 ... n.
PageDvi seiten_dvi(int n, bool postamble = true);

// Writes `bytes` as `name` in the test folder and reads its postamble as
// opening does (with the whole-file cache unless less_mem); the page table
// has its 50 empty entries; page requests are TeX's page numbers (the bit
// physikal clear). lese_dvi_datei's result.
int16_t oeffne_seiten(TestDoc& t, const std::vector<uint8_t>& bytes, const char* name, bool less_mem = false);

// `seiten` pages, each with one PSfile= special of the EPS file `eps` with
// these keys ("llx=... rwi=..."), two inches down the page.
std::vector<uint8_t> figur_dvi(const std::string& eps, const std::string& schluessel, int seiten);
// The first of the Ghostscript programs the engine would start that
// answers (under Wine the test build's stand-in on the path); null when
// none does.
const char* ghostscript_name();
inline bool ghostscript_da() { return ghostscript_name() != nullptr; }
