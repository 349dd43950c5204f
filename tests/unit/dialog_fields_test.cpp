// How the settings dialogs turn their fields into settings, and the tab
// strip's labels, selection and hit test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/dialog_fields.h"

namespace {

// Feeds field texts and small tab strips to the dialog helpers and compares the results with
// tables of expected values. Number fields are tried at the limits of their types, and variables
// are preset so that a refused text can be seen to leave them alone. The tab strip tests start
// from wk_reset, add labels with wk_append, and only then ask which label can be chosen or lies
// under a pixel. In the number table, wert counts only where gilt is true.
struct ZahlFall {
    const char* name;
    const char* text;
    bool gilt;
    int32_t wert;
};

TEST(DialogFields, SignedNumbers) {
    const ZahlFall faelle[] = {
        {"plain", "300", true, 300},
        {"negative", "-5", true, -5},
        {"leading blanks", "  72", true, 72},
        {"zero", "0", true, 0},
        {"largest", "2147483647", true, 2147483647},
        {"smallest", "-2147483648", true, -2147483647 - 1},
        {"too large", "2147483648", false, 0},
        {"too small", "-2147483649", false, 0},
        {"empty", "", false, 0},
        {"blanks only", "   ", false, 0},
        {"sign only", "-", false, 0},
        {"trailing letter", "12a", false, 0},
        {"trailing blank", "12 ", false, 0},
        {"plus sign", "+3", false, 0},
        {"unit", "1in", false, 0},
    };
    for (const ZahlFall& f : faelle) {
        // 777 appears nowhere in the table, so finding it again proves that a refused text did not
        // write to n.
        int32_t n = 777;
        EXPECT_EQ(text_zu_int(f.text, &n), f.gilt) << f.name;
        EXPECT_EQ(n, f.gilt ? f.wert : 777) << f.name;
    }
}

TEST(DialogFields, UnsignedNumbers) {
    uint32_t n = 9;
    EXPECT_TRUE(text_zu_uint("4294967295", &n));
    EXPECT_EQ(n, 4294967295u);
    EXPECT_FALSE(text_zu_uint("4294967296", &n));
    EXPECT_FALSE(text_zu_uint("-1", &n));
    // Still the value of the first call: neither the overflow nor the minus sign may have touched
    // n.
    EXPECT_EQ(n, 4294967295u);
}

// The paths dialog's numbers: modulo 65536 for resolutions and
// magnification, signed low 16 bits for tolerance and graphics resolution;
// a field that does not translate leaves the setting alone.
TEST(DialogFields, PathsDialogNumbers) {
    struct Fall {
        const char* text;
        int32_t u16;
        int16_t s16;
    };
    // Worked values: -5 is 65536 - 5 = 65531 as u16, and 70000 - 65536 = 4464 fits both forms.
    // 32768 has the sign bit of 16 bits set and becomes -32768 as s16. 1234 and 99 are the presets
    // from the loop below.
    const Fall faelle[] = {
        {"-5", 65531, -5},
        {"70000", 4464, 4464},
        {"65535", 65535, -1},
        {"65536", 0, 0},
        {"32768", 32768, -32768},
        {"300", 300, 300},
        {"-2147483648", 0, 0},
        {"abc", 1234, 99},
        {"", 1234, 99},
    };
    for (const Fall& f : faelle) {
        int32_t h_dpi = 1234;
        int16_t toleranz = 99;
        feld_zu_u16(f.text, &h_dpi);
        feld_zu_s16(f.text, &toleranz);
        EXPECT_EQ(h_dpi, f.u16) << f.text;
        EXPECT_EQ(toleranz, f.s16) << f.text;
    }
}

TEST(DialogFields, LayoutFactors) {
    struct Fall {
        const char* text;
        int16_t modulo, blaettern;
    };
    // blaettern is the signed low 16 bits, 0 for a text that is no unsigned number; modulo is the
    // same value raised to at least 1. So 40000 gives 40000 - 65536 = -25536 and a modulo of 1,
    // while 65538 gives 2 for both.
    const Fall faelle[] = {
        {"4", 4, 4},
        {"", 1, 0},
        {"0", 1, 0},
        {"x", 1, 0},
        {"-2", 1, 0},  // not an unsigned number
        {"40000", 1, -25536},
        {"65538", 2, 2},
        {"32767", 32767, 32767},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(modulo_aus_feld(f.text), f.modulo) << f.text;
        EXPECT_EQ(blaetter_aus_feld(f.text), f.blaettern) << f.text;
    }
    EXPECT_EQ(modulo_korrigiert(0), 1);
    EXPECT_EQ(modulo_korrigiert(-7), 1);
    EXPECT_EQ(modulo_korrigiert(3), 3);
}

TEST(DialogFields, TextsCutToCapacity) {
    char rand[8];
    // Filled with a visible letter, so that a forgotten terminator would show. Of eight bytes
    // seven are left for text, and the shorter second copy must end the string anew.
    std::memset(rand, 'Q', sizeof rand);
    kopiere_gekuerzt(rand, sizeof rand, "12345678mm");
    EXPECT_STREQ(rand, "1234567");
    kopiere_gekuerzt(rand, sizeof rand, "2cm");
    EXPECT_STREQ(rand, "2cm");
    char name[16];
    kopiere_gekuerzt(name, sizeof name, std::string(40, 'a').c_str());
    EXPECT_EQ(std::strlen(name), 15u);
}

TEST(DialogFields, VersionButtons) {
    const int32_t versionen[] = {0, 1, 2, 3, 4, 5, 6, -1, 65536};
    const int knoepfe[] = {0, 7301, 7302, 7303, 7304, 7315, 0, 0, 0};
    for (size_t i = 0; i < sizeof versionen / sizeof versionen[0]; ++i)
        EXPECT_EQ(version_knopf(versionen[i]), knoepfe[i]) << versionen[i];
    // Covers the unused ids between 7304 and 7315 and the neighbours on both sides, which must all
    // give 0.
    for (int id = 7300; id <= 7316; ++id) {
        int32_t v = id >= 7301 && id <= 7304 ? id - 7300 : id == 7315 ? 5 : 0;
        EXPECT_EQ(knopf_version(id), v) << id;
    }
}

TEST(DialogFields, SlotLabels) {
    char label[32];
    for (int n = 0; n < 4; ++n) {
        slot_label(label, n);
        EXPECT_EQ(std::string(label), "Seite +" + std::to_string(n));
    }
}

TEST(TabStripState, ResetAppendSelect) {
    WK_STAND wk;
    // Garbage beforehand, so that the values checked next must have been set by wk_reset itself.
    std::memset(&wk, 'x', sizeof wk);
    wk_reset(&wk);
    EXPECT_EQ(wk.maxstate, 0);
    EXPECT_EQ(wk.state, KEINE_WAHL);
    EXPECT_FALSE(wk_waehlbar(&wk, 0));
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(wk_append(&wk, "Seite +0"), n);
    EXPECT_EQ(wk_append(&wk, "fifth"), -1);
    EXPECT_EQ(wk.maxstate, 4);
    EXPECT_TRUE(wk_waehlbar(&wk, 3));
    EXPECT_FALSE(wk_waehlbar(&wk, 4));
    EXPECT_FALSE(wk_waehlbar(&wk, 65535));
}

TEST(TabStripState, LongLabelIsCut) {
    WK_STAND wk;
    wk_reset(&wk);
    std::string lang(50, 'L');
    wk_append(&wk, lang.c_str());
    EXPECT_EQ(std::string(wk.text[0]), lang.substr(0, 31));
}

TEST(TabStripState, LabelUnderPointer) {
    struct Fall {
        const char* name;
        int labels;
        int32_t x, breite, label;
    };
    // With 363 pixels and four tabs the even share is 90, so pixel 362 would fall into a fifth
    // tab; the last label is expected instead. Positions left of the strip give label 0, and only
    // a strip without labels gives -1.
    const Fall faelle[] = {
        {"first pixel", 4, 0, 360, 0},
        {"last of first tab", 4, 89, 360, 0},
        {"second tab", 4, 90, 360, 1},
        {"last pixel", 4, 359, 360, 3},
        {"right edge beyond the even share", 4, 362, 363, 3},
        {"three tabs, remainder at right", 3, 301, 302, 2},
        {"one tab", 1, 200, 360, 0},
        {"narrower than its labels", 4, 2, 3, 2},
        {"zero width", 4, 0, 0, 0},
        {"left of the strip", 4, -3, 360, 0},
        {"no labels", 0, 10, 360, -1},
    };
    for (const Fall& f : faelle) {
        WK_STAND wk;
        wk_reset(&wk);
        for (int i = 0; i < f.labels; ++i) wk_append(&wk, "t");
        EXPECT_EQ(wk_label_bei(&wk, f.x, f.breite), f.label) << f.name;
    }
}

TEST(TabStripState, TabEdges) {
    WK_STAND wk;
    wk_reset(&wk);
    EXPECT_EQ(wk_tab_x(&wk, 0, 361), 0);
    for (int i = 0; i < 3; ++i) wk_append(&wk, "t");
    // 361 / 3 is 120, and the last edge is the full width, so the third tab takes the odd pixel
    // and is 121 wide.
    const int32_t kanten[] = {0, 120, 240, 361};
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(wk_tab_x(&wk, i, 361), kanten[i]) << i;
}

}  // namespace
