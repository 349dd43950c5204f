// Bookmark titles as pdfmarks write them, into UTF-8: UTF-16 after its
// byte order mark, else PDFDocEncoding.
#include <gtest/gtest.h>

#include <string>

#include "text/links.h"

namespace {

// The input is a std::string because UTF-16 titles contain zero bytes, which count only through an
// explicit length.
struct TitelFall {
    const char* name;
    std::string bytes;
    std::string utf8;
};

// Literals are split before "A" and "e", as a hex escape would swallow those digits. The pair D83D
// DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; a lone surrogate or odd last byte becomes U+FFFD.
TEST(LinkTitles, Table) {
    const TitelFall faelle[] = {
        {"ASCII", "Mehr", "Mehr"},
        {"UTF-16 of two bytes each", std::string("\xFE\xFF\x00G\x00r\x00\xF6\x00\xDF\x00" "e", 12), "Gr\xC3\xB6\xC3\x9F" "e"},
        {"UTF-16 surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
        {"lone high surrogate", std::string("\xFE\xFF\xD8\x00\x00" "A", 6), "\xEF\xBF\xBD" "A"},
        {"lone low surrogate", std::string("\xFE\xFF\xDC\x00\x00" "A", 6), "\xEF\xBF\xBD" "A"},
        {"odd byte at the end", std::string("\xFE\xFF\x00" "A\x00", 5), "A\xEF\xBF\xBD"},
        {"byte order mark only", std::string("\xFE\xFF", 2), ""},
        {"PDFDocEncoding bullet and Euro", "\x80 \xA0", "\xE2\x80\xA2 \xE2\x82\xAC"},
        {"PDFDocEncoding Latin-1 range", "\xE4\xDF", "\xC3\xA4\xC3\x9F"},
        {"PDFDocEncoding breve", "\x18", "\xCB\x98"},
    };
    // A failing row does not stop the later ones.
    for (const TitelFall& f : faelle) EXPECT_EQ(titel_utf8(f.bytes), f.utf8) << f.name;
}

}  // namespace
