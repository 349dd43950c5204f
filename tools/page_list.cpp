// Page lists of the command line.
#include "tools/page_list.h"

#include <cctype>

namespace {

const int32_t GROESSTE_SEITE = 99999999;

// A decimal number from 1 to GROESSTE_SEITE; advances p.
int lies_zahl(const char*& p, int32_t& zahl) {
    if (!std::isdigit((unsigned char)*p)) return 0;
    int64_t z = 0;
    while (std::isdigit((unsigned char)*p)) {
        z = z * 10 + (*p++ - '0');
        // Tested after every digit, so z stays below ten times the limit plus ten and cannot
        // overflow, however long the number is.
        if (z > GROESSTE_SEITE) return 0;
    }
    if (z < 1) return 0;
    zahl = (int32_t)z;
    return 1;
}

}  // namespace

int parse_page_list(const char* text, PAGE_LIST& l) {
    l.bereiche.clear();
    const char* p = text;
    for (;;) {
        PAGE_RANGE r;
        if (!lies_zahl(p, r.von)) return 0;
        r.bis = r.von;
        if (*p == '-') {
            p++;
            if (!lies_zahl(p, r.bis) || r.bis < r.von) return 0;
        }
        l.bereiche.push_back(r);
        // The end is accepted only after a complete range, so an empty text and a trailing comma
        // both fail in lies_zahl.
        if (*p == 0) return 1;
        if (*p++ != ',') return 0;
    }
}

std::vector<int32_t> page_numbers(const PAGE_LIST& l, int32_t seiten) {
    std::vector<int32_t> nummern;
    if (l.bereiche.empty()) {
        for (int32_t s = 1; s <= seiten; s++) nummern.push_back(s);
        return nummern;
    }
    for (const PAGE_RANGE& r : l.bereiche) {
        // A range past the end stops at the first missing page.
        int32_t bis = r.bis > seiten ? (r.von > seiten ? r.von : seiten + 1) : r.bis;
        // With 10 pages, 8-99 gives 8 to 11 and 20-30 gives only 20. Overlapping ranges are not
        // merged: 1,1-2 gives 1, 1, 2.
        for (int32_t s = r.von; s <= bis; s++) nummern.push_back(s);
    }
    return nummern;
}
