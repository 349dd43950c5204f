// A papersize value at the resolutions a device may have.
#include "engine/paper_size.h"
#include "fuzz/fuzz_doc.h"

int fuzz_paper(const uint8_t* data, size_t size) {
    std::vector<char> text = fuzz_text(data, size);
    for (int32_t dpi : {0, 1, 101, 300, 600, 10000, 2147483647}) {
        int32_t b, h;
        papier_lesen(text.data(), dpi, dpi, &b, &h);
    }
    return 0;
}
