// The string table as the program loads it: which numbers have texts, and
// the exact bytes of the German texts (UTF-8 natively, the Windows code
// page 1252 in the exe, where "ü" is the single byte 0xFC).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/platform.h"

namespace {

#ifdef _WIN32
#define AE "\xE4"
#define OE "\xF6"
#define UE "\xFC"
#define OE_GROSS "\xD6"
#define SZ "\xDF"
#else
#define AE "\xC3\xA4"
#define OE "\xC3\xB6"
#define UE "\xC3\xBC"
#define OE_GROSS "\xC3\x96"
#define SZ "\xC3\x9F"
#endif

std::string load(int nr) {
    char buf[256];
    int n = plat_load_string(nr, buf, sizeof buf);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf))) << nr;
    return buf;
}

TEST(StringTable, GermanTextsByteForByte) {
    struct { int nr; const char* bytes; } cases[] = {
        {3205, "Undefinierter Font! DVI-Datei evt. besch" AE "digt?"},
        {3210, "Dateistruktur defekt! (Daten ver" AE "ndert?)"},
        {3223, "Kann Datei nicht " OE "ffnen! (Falscher Pfad?)"},
        {3225, "Es fehlen Zeichens" AE "tze! Treiber abbrechen?"},
        {3233, "Die H" OE "he wurde " UE "berschritten!"},
        {3238, "Unbekannte Ma" SZ "einheit wird durch Inch ersetzt!"},
        {3248, "Fehler beim " OE_GROSS "ffnen von Bitmapdatei!"},
        {3220, "Die ist keine DVI-Datei!"},
        {3214, "Zuwenig Speicher"},
        {3245, "Vergr" OE SZ "erung au" SZ "erhalb von 10 bis 32767!"},
        {3246, "Bild zu gro" SZ "! (Mehr als 64 MB)"},
        {3264, "Programm mit relativem Pfad in Parameterdatei " UE "bergangen!"},
    };
    for (const auto& c : cases) EXPECT_EQ(load(c.nr), c.bytes) << c.nr;
}

// Exactly the message numbers that the program raises have texts; every
// other number, the menu-description numbers 2113 to 2133 among them,
// loads as an empty text.
TEST(StringTable, OnlyTheMessageNumbersHaveTexts) {
    const std::set<int> with_text = {3205, 3206, 3208, 3209, 3210, 3214, 3215, 3216,
                                     3220, 3221, 3223, 3225, 3232, 3233, 3234, 3236,
                                     3237, 3238, 3240, 3241, 3242, 3243, 3245, 3246, 3248,
                                     3260, 3261, 3262, 3263, 3264};
    for (int nr = 2000; nr <= 3400; nr++) {
        std::string text = load(nr);
        if (with_text.count(nr))
            EXPECT_FALSE(text.empty()) << nr;
        else
            EXPECT_EQ(text, "") << nr;
    }
}

}  // namespace
