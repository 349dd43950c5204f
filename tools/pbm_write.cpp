// The page bitmap as a binary PBM file (P4): rows of whole bytes, 1 = ink,
// leftmost pixel in the high bit, as the page bitmap holds them.
#include <cstdio>

#include "core/dvi_doc.h"
#include "tools/page_image.h"

int write_pbm(const char* datei, const SEITE* seite) {
    if (!seite || !seite->bitmap || seite->weite <= 0 || seite->hoehe <= 0) return 0;
    std::FILE* f = std::fopen(datei, "wb");
    if (!f) return 0;
    int32_t zeile = 2 * seite->wweite;
    int32_t bytes = (seite->weite + 7) / 8;
    if (bytes > zeile) bytes = zeile;
    bool gut = std::fprintf(f, "P4\n%ld %ld\n", (long)(8 * bytes), (long)seite->hoehe) > 0;
    for (int32_t y = 0; gut && y < seite->hoehe; y++)
        gut = std::fwrite(seite->bitmap + (size_t)y * zeile, 1, bytes, f) == (size_t)bytes;
    if (std::fclose(f) != 0) gut = false;
    if (!gut) std::remove(datei);
    return gut ? 1 : 0;
}
