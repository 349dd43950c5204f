// A list of physical page numbers counted from 1, as "1,3-5".
#pragma once
#include <cstdint>
#include <vector>

struct PAGE_RANGE {
    int32_t von, bis;  // both included, 1 <= von <= bis
};
struct PAGE_LIST {
    std::vector<PAGE_RANGE> bereiche;  // empty: every page
};

// 1 when `text` is a valid list; `l` then holds its ranges in order.
int parse_page_list(const char* text, PAGE_LIST& l);
// The pages of `l` in order for a document of `seiten` pages: an empty
// list gives 1 ... seiten; numbers beyond the document are kept, so that
// the caller can report them.
std::vector<int32_t> page_numbers(const PAGE_LIST& l, int32_t seiten);
