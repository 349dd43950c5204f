// PK fonts: glyph decoding from hand-made packets, the character table,
// width scaling, ORing glyphs into an image, and real PK files made by
// METAFONT (when the fixtures were built).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "fonts/font_table.h"
#include "fonts/pk_font.h"
#include "fonts/pk_format.h"
#include "platform/platform.h"
#include "tests/support/pk_bytes.h"

namespace {

typedef PkBytes Bytes;

// Glyph rows as ASCII art ("*" ink, "." blank).
std::vector<std::string> kunst(const ZCHN& z) {
    std::vector<std::string> rows;
    int32_t zeile = (z.w + 7) / 8;
    for (int32_t y = 0; y < z.h; ++y) {
        std::string s;
        for (int32_t x = 0; x < z.w; ++x)
            s += (z.daten[y * zeile + x / 8] & (0x80 >> (x % 8))) ? '*' : '.';
        rows.push_back(s);
    }
    return rows;
}

// A document whose current font holds `img`, for decoding one packet by hand.
struct Dekodierer {
    std::unique_ptr<DVI_DOC> doc{new DVI_DOC()};
    fnts font{};
    Bytes img;
    ZCHN z{};
    std::vector<uint8_t> daten;
    char info[128] = {};

    // Decodes the packet whose flag byte is at offset f; `rand` guard bytes
    // after the glyph must stay untouched.
    std::vector<std::string> dekodiere(size_t f, int rand = 16) {
        font.img = img.data();
        font.len = (int32_t)img.size();
        doc->a_font = &font;
        doc->info = info;
        PK_KOPF k{};
        EXPECT_EQ(pk_kopf_lesen(img.data(), (int64_t)img.size(), (int64_t)f, &k), 1);
        z = ZCHN{};
        z.nr = (int32_t)k.cc;
        z.w = (int32_t)k.w;
        z.h = (int32_t)k.h;
        z.flag = (int16_t)k.flag;
        z.fpos = (int32_t)k.voff_pos;
        size_t n = (size_t)((z.w + 7) / 8 * z.h);
        daten.assign(n + rand, 0xA5);
        for (size_t i = 0; i < n; ++i) daten[i] = 0;
        z.daten = daten.data();
        decode_pk_char(doc.get(), &z);
        for (int i = 0; i < rand; ++i) EXPECT_EQ(daten[n + i], 0xA5) << "guard byte " << i;
        return kunst(z);
    }
};

typedef std::vector<std::string> Art;

// Worked examples of the raster forms.
struct GlyphFall {
    const char* name;
    int dyn_f;
    bool schwarz;
    int w, h;
    Bytes raster;
    Art erwartet;
};

class PkGlyph : public ::testing::TestWithParam<GlyphFall> {};

TEST_P(PkGlyph, DecodesToArt) {
    const GlyphFall& c = GetParam();
    Dekodierer d;
    d.img = pk_pre();
    size_t f = pk_kurz(d.img, c.dyn_f, c.schwarz, 'A', 0x100000, c.w, c.h, 0, 0, c.raster);
    d.img.push_back(245);
    EXPECT_EQ(d.dekodiere(f), c.erwartet) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Worked, PkGlyph,
    ::testing::Values(
        // One packed number 1, black first.
        GlyphFall{"one_pixel", 1, true, 1, 1, {0x10}, {"*"}},
        // Runs 1 3 4 1 from black: runs cross the row ends.
        GlyphFall{"runs_across_rows", 4, true, 3, 3, {0x13, 0x41}, {"*..", ".**", "**."}},
        // A run that ends at the end of a row flips the colour for the next.
        GlyphFall{"run_ends_row", 4, true, 2, 2, {0x22}, {"**", ".."}},
        // White first.
        GlyphFall{"white_first", 4, false, 3, 1, {0x12}, {".**"}},
        // 5 [15] 2 1 [14 2] 1 2 1: row 1 once repeated, row 3 twice.
        GlyphFall{"repeat_counts",
                  5,
                  true,
                  4,
                  6,
                  {0x5F, 0x21, 0xE2, 0x12, 0x10},
                  {"****", "*..*", "*..*", ".**.", ".**.", ".**."}},
        // Two-nybble number: (3 - 1 - 1) * 16 + 2 + 1 + 1 = 20 with dyn_f 1.
        GlyphFall{"two_nybbles", 1, true, 20, 1, {0x32}, {std::string(20, '*')}},
        // Large number: nybbles 0 F C give 252 - 15 + 13 = 250 with dyn_f 13.
        GlyphFall{"large_number", 13, true, 250, 1, {0x0F, 0xC0}, {std::string(250, '*')}},
        // Bitmap form, bits contiguous across rows of 3.
        GlyphFall{"bitmap_3x3", 14, false, 3, 3, {0x8F, 0x00}, {"*..", ".**", "**."}},
        // Bitmap form, rows of 10 bits padded to 2 bytes in the glyph.
        GlyphFall{"bitmap_10x2", 14, false, 10, 2, {0x80, 0x5F, 0xE0},
                  {"*........*", ".********."}}),
    [](const ::testing::TestParamInfo<GlyphFall>& i) { return std::string(i.param.name); });

// Damaged rasters end the glyph early but never read or write outside.
struct DefektFall {
    const char* name;
    int dyn_f;
    int w, h;
    Bytes raster;
    Art erwartet;
};

class PkDefekt : public ::testing::TestWithParam<DefektFall> {};

TEST_P(PkDefekt, StaysInside) {
    const DefektFall& c = GetParam();
    Dekodierer d;
    d.img = pk_pre();
    size_t f = pk_kurz(d.img, c.dyn_f, true, 'B', 0x100000, c.w, c.h, 0, 0, c.raster);
    // Bytes after the packet that a runaway reader would take as raster.
    Bytes muell{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
    d.img.insert(d.img.end(), muell.begin(), muell.end());
    EXPECT_EQ(d.dekodiere(f), c.erwartet) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Damaged, PkDefekt,
    ::testing::Values(
        // Raster ends after the first row: the rest stays blank.
        DefektFall{"short_raster", 4, 4, 3, {0x40}, {"****", "....", "...."}},
        // No raster at all.
        DefektFall{"empty_raster", 4, 2, 2, {}, {"..", ".."}},
        // Repeat count 200 on a 3-row glyph: copies stop at the last row.
        DefektFall{"repeat_beyond_rows", 4, 2, 3, {0xE0, 0xC8, 0x20}, {"**", "**", "**"}},
        // A huge packed number (16777408): one black run over every pixel,
        // ended by the last row rather than by the count.
        DefektFall{"huge_run", 0, 3, 2, {0x00, 0x00, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF},
                   {"***", "***"}},
        // The largest number that fits 31 bits (plus the offset of the
        // large form): still a run, not a negative count.
        DefektFall{"largest_run", 0, 3, 2, {0x00, 0x00, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0xF0},
                   {"***", "***"}},
        // Only zero nybbles: the number never ends inside the packet.
        DefektFall{"endless_zeros", 4, 2, 2, {0x00, 0x00}, {"..", ".."}},
        // Only repeat codes.
        DefektFall{"only_repeats", 4, 2, 2, Bytes(64, 0xFF), {"..", ".."}}),
    [](const ::testing::TestParamInfo<DefektFall>& i) { return std::string(i.param.name); });

TEST(PkDecode, NothingWithoutRaster) {
    Dekodierer d;
    d.img = pk_pre();
    pk_kurz(d.img, 4, true, 'C', 0, 2, 2, 0, 0, {0x22});
    d.z = ZCHN{};
    uint8_t daten[2] = {0, 0};
    d.z.daten = daten;
    d.z.w = d.z.h = 2;
    d.z.flag = 0x48;
    d.font.img = d.img.data();
    d.font.len = (int32_t)d.img.size();
    d.doc->a_font = &d.font;
    decode_pk_char(d.doc.get(), &d.z);  // fpos 0: an entry without a character
    EXPECT_EQ(daten[0], 0);
    EXPECT_EQ(daten[1], 0);
}

TEST(PkDecode, RepeatCountDoesNotLeakIntoNextGlyph) {
    Dekodierer d;
    d.img = pk_pre();
    // A 2x1 glyph whose only row carries a repeat count of 3 it cannot use.
    // (With dyn_f 4 a count nybble of 5 or more would start a two-nybble
    // number, so the count is 3.)
    size_t f1 = pk_kurz(d.img, 4, true, 'D', 0, 2, 1, 0, 0, {0xE3, 0x20});
    size_t f2 = pk_kurz(d.img, 4, true, 'E', 0, 2, 3, 0, 0, {0x22, 0x20});
    d.img.push_back(245);
    EXPECT_EQ(d.dekodiere(f1), (Art{"**"}));
    EXPECT_EQ(d.dekodiere(f2), (Art{"**", "..", "**"}));
}

TEST(PkDecode, SecondRepeatCountReplacesFirst) {
    Dekodierer d;
    d.img = pk_pre();
    // [15] then [14 2] in the same row, then the run 2: the row is
    // repeated twice, not once, so all three rows come from it.
    size_t f = pk_kurz(d.img, 4, true, 'F', 0, 2, 3, 0, 0, {0xFE, 0x22});
    d.img.push_back(245);
    EXPECT_EQ(d.dekodiere(f), (Art{"**", "**", "**"}));
    EXPECT_STREQ(plat_info_text(), "Extra Repeat-Count!");
}

TEST(PkWidth, GetVfLong) {
    const uint8_t p[4] = {0xFF, 0x10, 0x00, 0x00};  // p[0] is never read
    EXPECT_EQ(get_vf_long(4, 1 << 20, p), 1 << 20);
    const uint8_t q[4] = {0x00, 0x00, 0x80, 0x00};  // half the design size
    EXPECT_EQ(get_vf_long(4, 1 << 20, q), (1 << 27 >> 8) >> 4);
    const uint8_t r[4] = {0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(get_vf_long(4, 1 << 20, r), 1);
}

// ORing into an image of 2 words (4 bytes) per row.
struct KopieFall {
    const char* name;
    int32_t x, y, w, h;
    Bytes src;
    Bytes erwartet;  // the whole 3-row image after the copy
};

class PkKopie : public ::testing::TestWithParam<KopieFall> {};

TEST_P(PkKopie, OrsIntoImage) {
    const KopieFall& c = GetParam();
    Bytes bild(12, 0);
    bild[11] = 0x01;  // an existing ink bit stays
    copy_to_bitmap(bild.data(), c.x, 2, c.y, c.w, c.h, c.src.data());
    EXPECT_EQ(bild, c.erwartet) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PkKopie,
    ::testing::Values(
        KopieFall{"aligned", 8, 0, 9, 2, {0xFF, 0x80, 0x81, 0x00},
                  {0, 0xFF, 0x80, 0, 0, 0x81, 0x00, 0, 0, 0, 0, 0x01}},
        KopieFall{"shifted", 3, 1, 8, 1, {0xFF}, {0, 0, 0, 0, 0x1F, 0xE0, 0, 0, 0, 0, 0, 0x01}},
        KopieFall{"shifted_wide", 28, 2, 4, 1, {0xF0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F}},
        // Two source bytes a row: each page byte takes pixels from two of
        // them, and the last one spills because its 4 pixels pass bit 7.
        KopieFall{"shifted_carry", 5, 0, 12, 2, {0xFF, 0xF0, 0xA5, 0x50},
                  {0x07, 0xFF, 0x80, 0, 0x05, 0x2A, 0x80, 0, 0, 0, 0, 0x01}},
        // 11 pixels ending in the last column: nothing beyond the image.
        KopieFall{"shifted_carry_last_column", 21, 2, 11, 1, {0xFF, 0xE0},
                  {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 0xFF}}),
    [](const ::testing::TestParamInfo<KopieFall>& i) { return std::string(i.param.name); });

// ---- The character table (needs the platform's heap) ----

struct TabellenDoc {
    std::unique_ptr<DVI_DOC> doc{new DVI_DOC()};
    fnts font{};
    Bytes img;
    char info[128] = {};
    TabellenDoc() {
        doc->info = info;
        doc->h_dpi = 300;
        font.at_size = 10 << 16;
        font.de_size = 10 << 16;
    }
    ~TabellenDoc() {
        font.img = nullptr;  // owned by the test
        font_free(doc.get(), &font);
    }
    void bauen() {
        font.img = img.data();
        font.len = (int32_t)img.size();
        pk_tabelle_bauen(doc.get(), &font);
    }
    const ZCHN* zeichen(int32_t c) const {
        if (c < font.start || c >= font.ende || !font.zeichen) return nullptr;
        const ZCHN* z = &font.zeichen[c - font.start];
        return z->nr == c && z->fpos ? z : nullptr;
    }
};

TEST(PkTable, CodesFrom65To90) {
    TabellenDoc t;
    t.img = pk_pre(10 << 20, 0);
    for (int c = 65; c <= 90; ++c) pk_kurz(t.img, 4, true, c, 0x080000, 1, 1, -1, 2, {0x10});
    t.img.push_back(245);
    t.bauen();
    EXPECT_EQ(t.font.start, 65);
    EXPECT_EQ(t.font.ende, 91);
    ASSERT_NE(t.zeichen(70), nullptr);
    EXPECT_EQ(t.zeichen(70)->w, 1);
    EXPECT_EQ(t.zeichen(70)->dx, -1);
    EXPECT_EQ(t.zeichen(70)->dy, 2);
    EXPECT_EQ(t.zeichen(70)->flag, 0x48);
    EXPECT_EQ(t.font.de_size, 10 << 20);
    EXPECT_EQ(t.font.font_space, (10 << 16) / 6);
    // Half the design size at 10 pt: 5 pt in DVI units.
    EXPECT_EQ(t.zeichen(70)->tfm, 5 << 16);
}

TEST(PkTable, GapsAndHighCodes) {
    TabellenDoc t;
    t.img = pk_pre();
    pk_kurz(t.img, 4, true, 0, 0, 1, 1, 0, 0, {0x10});
    pk_kurz(t.img, 4, true, 127, 0, 1, 1, 0, 0, {0x10});
    t.img.push_back(245);
    t.bauen();
    EXPECT_EQ(t.font.start, 0);
    EXPECT_EQ(t.font.ende, 128);
    EXPECT_EQ(t.zeichen(64), nullptr);  // a zeroed record in the gap
    ASSERT_NE(t.zeichen(127), nullptr);

    TabellenDoc u;
    u.img = pk_pre();
    pk_lang(u.img, 4, 256, 0, 1, 1, {0x10});
    pk_lang(u.img, 4, 300, 0, 1, 1, {0x10});
    u.img.push_back(245);
    u.bauen();
    EXPECT_EQ(u.font.start, 256);
    EXPECT_EQ(u.font.ende, 301);
    ASSERT_NE(u.zeichen(300), nullptr);
}

TEST(PkTable, NoCharactersGivesEmptyTable) {
    TabellenDoc t;
    t.img = pk_pre();
    t.img.push_back(246);
    t.img.push_back(245);
    t.bauen();
    EXPECT_EQ(t.font.start, 0);
    EXPECT_EQ(t.font.ende, 0);
}

TEST(PkTable, SpecialsAreSkipped) {
    TabellenDoc t;
    t.img = pk_pre();
    Bytes xxx{240, 3, 'a', 'b', 'c', 241, 0, 1, 'z', 244, 1, 2, 3, 4, 246};
    t.img.insert(t.img.end(), xxx.begin(), xxx.end());
    pk_kurz(t.img, 4, true, 'x', 0, 1, 1, 0, 0, {0x10});
    t.img.push_back(245);
    pk_kurz(t.img, 4, true, 'y', 0, 1, 1, 0, 0, {0x10});  // after post: not read
    t.bauen();
    EXPECT_NE(t.zeichen('x'), nullptr);
    EXPECT_EQ(t.zeichen('y'), nullptr);
}

TEST(PkTable, NegativeLongWidth) {
    TabellenDoc t;
    t.img = pk_pre();
    pk_lang(t.img, 4, 5, 0xFFF80000u, 1, 1, {0x10});  // -1/2 of the design size
    t.img.push_back(245);
    t.bauen();
    ASSERT_NE(t.zeichen(5), nullptr);
    EXPECT_EQ(t.zeichen(5)->tfm, -(5 << 16));
}

// Damaged files: the characters before the damage stay usable.
struct TabellenDefekt {
    const char* name;
    Bytes schaden;           // appended after a good character 'a'
    bool b_danach;           // a good character 'b' follows the damage
    bool b_erwartet;
};

class PkTableDamaged : public ::testing::TestWithParam<TabellenDefekt> {};

TEST_P(PkTableDamaged, KeepsWhatIsSound) {
    const TabellenDefekt& c = GetParam();
    TabellenDoc t;
    plat_capture_boxes(1, 0);
    t.img = pk_pre();
    pk_kurz(t.img, 4, true, 'a', 0, 1, 1, 0, 0, {0x10});
    t.img.insert(t.img.end(), c.schaden.begin(), c.schaden.end());
    if (c.b_danach) {
        pk_kurz(t.img, 4, true, 'b', 0, 1, 1, 0, 0, {0x10});
        t.img.push_back(245);
    }
    t.bauen();
    plat_capture_boxes(0, 0);
    EXPECT_NE(t.zeichen('a'), nullptr) << c.name;
    EXPECT_EQ(t.zeichen('b') != nullptr, c.b_erwartet) << c.name;
    EXPECT_STREQ(t.info, "Falsches Format in PK-Datei! (Datei defekt?)") << c.name;
    plat_clear_captured();
}

Bytes lang_bytes(int32_t cc, int32_t w, int32_t h, int32_t pl_extra, const Bytes& raster) {
    Bytes v;
    pk_lang(v, 4, cc, 0, w, h, raster, pl_extra);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PkTableDamaged,
    ::testing::Values(
        TabellenDefekt{"undefined_command", {250}, true, false},
        TabellenDefekt{"packet_beyond_data", {0x48, 200, 'c', 0, 0, 0, 1, 1, 1, 0, 0}, false,
                       false},
        TabellenDefekt{"truncated_preamble", {0x48, 8, 'c'}, false, false},
        TabellenDefekt{"special_beyond_data", {243, 0x7F, 0xFF, 0xFF, 0xFF, 1}, false, false},
        TabellenDefekt{"negative_code", lang_bytes(-5, 1, 1, 0, {0x10}), true, true},
        TabellenDefekt{"huge_code", lang_bytes(0x1000000, 1, 1, 0, {0x10}), true, true},
        TabellenDefekt{"huge_glyph", lang_bytes('c', 100000, 100000, 0, {0x10}), true, true},
        TabellenDefekt{"negative_size", lang_bytes('c', -1, 1, 0, {0x10}), true, true},
        TabellenDefekt{"long_packet_length", lang_bytes('c', 1, 1, 0x7FFFFF00, {0x10}), false,
                       false},
        // Bitmap form needs 16 bits for 4x4, the packet has 8.
        TabellenDefekt{"short_bitmap", {0xE8, 9, 'c', 0, 0, 0, 4, 4, 4, 0, 0, 0xFF}, true, true},
        TabellenDefekt{"wrong_id", pk_pre(10 << 20, 0, 88), true, true}),
    [](const ::testing::TestParamInfo<TabellenDefekt>& i) { return std::string(i.param.name); });

TEST(PkTable, ChecksumWarningOnlyWithDefinitionChecksum) {
    for (int32_t chk : {0, 0x12345678, 0x11111111}) {
        TabellenDoc t;
        t.font.chk_sum = chk;
        int alt = USER;
        USER = DAU;
        plat_capture_boxes(1, 0);
        t.img = pk_pre(10 << 20, 0x12345678);
        t.img.push_back(245);
        t.bauen();
        int boxen = plat_captured_count();
        plat_capture_boxes(0, 0);
        plat_clear_captured();
        USER = alt;
        EXPECT_EQ(boxen, chk == 0x11111111 ? 1 : 0) << chk;
    }
}

// ---- Real PK files ----

std::string fixture(const char* name) { return std::string(BW_BINARY_DIR) + "/fixtures/pk/" + name; }

bool vorhanden(const std::string& p) { return std::ifstream(p).good(); }

// A character as pktype describes it. pktype prints a glyph either as
// rows of '*' and '.' (bitmap form) or as its runs: "n" black, "(n)"
// white, "[n]" repeat the row in which the next run starts n more times.
struct PktypeZeichen {
    int code = -1;
    int w = 0, h = 0, hoff = 0, voff = 0;
    Art rows;
};

// Expands pktype's run notation into rows of w pixels, first run black.
Art runs_ausmalen(const std::string& text, int w, int h) {
    Art rows;
    std::string zeile;
    int wiederholen = 0;
    size_t i = 0;
    while (i < text.size() && (int)rows.size() < h) {
        char c = text[i];
        if (c == '(' || c == '[' || (c >= '0' && c <= '9')) {
            size_t j = i + (c == '(' || c == '[');
            long n = std::strtol(text.c_str() + j, nullptr, 10);
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j + (c != '(' && c != '[' ? 0 : 1);
            if (c == '[') {
                wiederholen = (int)n;
                continue;
            }
            for (long k = 0; k < n && (int)rows.size() < h; ++k) {
                zeile += c == '(' ? '.' : '*';
                if ((int)zeile.size() == w) {
                    rows.push_back(zeile);
                    for (; wiederholen > 0 && (int)rows.size() < h; --wiederholen)
                        rows.push_back(zeile);
                    wiederholen = 0;
                    zeile.clear();
                }
            }
            continue;
        }
        ++i;
    }
    return rows;
}

// pktype's listing of a PK fixture, made with the fixtures (so that the
// comparison runs under Wine too, where pktype cannot be started).
std::string pktype_listing(const std::string& name) {
    return std::string(BW_BINARY_DIR) + "/fixtures/listings/" + name + ".pktype";
}

// Every character of a PK file as pktype reads it, from its listing.
std::vector<PktypeZeichen> pktype_lesen(const std::string& listing) {
    std::vector<PktypeZeichen> alle;
    FILE* f = fopen(listing.c_str(), "r");
    if (!f) return alle;
    char line[4096];
    PktypeZeichen z;
    std::string runs;
    bool im_raster = false;
    auto abschliessen = [&] {
        if (z.code >= 0) {
            if (!runs.empty()) z.rows = runs_ausmalen(runs, z.w, z.h);
            alle.push_back(z);
        }
        z = PktypeZeichen();
        runs.clear();
        im_raster = false;
    };
    while (fgets(line, sizeof line, f)) {
        std::string s(line);
        int a, b, c, d;
        const char* cp = strstr(line, "Character = ");
        if (strstr(line, "Flag byte") && cp) {
            abschliessen();
            z.code = atoi(cp + 12);
        } else if (sscanf(line, " Height = %d Width = %d X-offset = %d Y-offset = %d", &a, &b, &c,
                          &d) == 4) {
            z.h = a;
            z.w = b;
            z.hoff = c;
            z.voff = d;
            im_raster = true;
        } else if (strstr(line, ":  ")) {
            abschliessen();  // postamble, specials, no-ops
        } else if (im_raster && z.code >= 0) {
            std::string r;
            for (char ch : s)
                if (ch == '*' || ch == '.') r += ch;
            if (!r.empty() && s.find_first_of("0123456789") == std::string::npos)
                z.rows.push_back(r);
            else
                runs += s;
        }
    }
    abschliessen();
    fclose(f);
    return alle;
}

// Every PK file among the fixtures.
std::vector<std::string> alle_pk() {
    std::vector<std::string> namen;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fixture(""), ec)) {
        std::string n = e.path().filename().string();
        if (n.size() > 2 && n.compare(n.size() - 2, 2, "pk") == 0) namen.push_back(n);
    }
    std::sort(namen.begin(), namen.end());
    return namen;
}

// Every glyph of every METAFONT fixture decodes to what pktype reads, with
// the same size and offsets; the table holds exactly pktype's characters.
TEST(PkReal, EveryGlyphMatchesPktype) {
    int gefunden = 0;
    for (const std::string& name : alle_pk()) {
        const char* n = name.c_str();
        std::string pk = fixture(n);
        std::vector<PktypeZeichen> ref = pktype_lesen(pktype_listing(name));
        gefunden++;
        if (ref.empty()) {
            ADD_FAILURE() << "no pktype listing " << pktype_listing(name) << " (made with the fixtures)";
            continue;
        }
        std::unique_ptr<DVI_DOC> doc(new DVI_DOC());
        char info[128] = {};
        doc->info = info;
        doc->h_dpi = 300;
        fnts font{};
        snprintf(font.datei, sizeof font.datei, "%s", pk.c_str());
        font.at_size = font.de_size = 10 << 16;
        lese_font(doc.get(), &font);
        ASSERT_NE(font.zeichen, nullptr) << n;
        doc->a_font = &font;
        int im_font = 0;
        for (int32_t i = 0; i < font.ende - font.start; ++i) im_font += font.zeichen[i].fpos != 0;
        EXPECT_EQ(im_font, (int)ref.size()) << n;
        for (const PktypeZeichen& r : ref) {
            ASSERT_GE(r.code, font.start) << n;
            ASSERT_LT(r.code, font.ende) << n;
            ASSERT_EQ((int)r.rows.size(), r.h) << n << " pktype's rows of " << r.code;
            ZCHN* z = &font.zeichen[r.code - font.start];
            ASSERT_EQ(z->nr, r.code) << n;
            EXPECT_EQ(z->w, r.w) << n << " " << r.code;
            EXPECT_EQ(z->h, r.h) << n << " " << r.code;
            EXPECT_EQ(z->dx, r.hoff) << n << " " << r.code;
            EXPECT_EQ(z->dy, r.voff) << n << " " << r.code;
            std::vector<uint8_t> daten((size_t)((z->w + 7) / 8 * z->h) + 1, 0);
            z->daten = daten.data();
            decode_pk_char(doc.get(), z);
            Art wir = kunst(*z);
            z->daten = nullptr;
            EXPECT_EQ(wir, r.rows) << n << " character " << r.code;
        }
        EXPECT_STRNE(info, "Falsches Format in PK-Datei! (Datei defekt?)") << n;
        font_free(doc.get(), &font);
    }
    if (!gefunden) GTEST_SKIP() << "no PK fixtures";
}

TEST(PkReal, AllFixturesDecodeInside) {
    int gefunden = 0;
    for (const char* n :
         {"cmr10.300pk", "cmr10.360pk", "cmbx10.300pk", "cmmi10.300pk", "cmr10.101pk"}) {
        std::string pk = fixture(n);
        if (!vorhanden(pk)) continue;
        gefunden++;
        std::unique_ptr<DVI_DOC> doc(new DVI_DOC());
        char info[128] = {};
        doc->info = info;
        fnts font{};
        snprintf(font.datei, sizeof font.datei, "%s", pk.c_str());
        font.at_size = font.de_size = 10 << 16;
        lese_font(doc.get(), &font);
        ASSERT_GT(font.ende, font.start) << n;
        doc->a_font = &font;
        int schwarz = 0;
        for (int32_t i = 0; i < font.ende - font.start; ++i) {
            ZCHN* z = &font.zeichen[i];
            if (!z->fpos) continue;
            size_t bytes = (size_t)((z->w + 7) / 8 * z->h);
            z->daten = (uint8_t*)plat_alloc(bytes ? bytes : 1);
            decode_pk_char(doc.get(), z);
            for (size_t b = 0; b < bytes; ++b) schwarz += z->daten[b] != 0;
        }
        EXPECT_GT(schwarz, 0) << n;
        EXPECT_STRNE(info, "Falsches Format in PK-Datei! (Datei defekt?)") << n;
        font_free(doc.get(), &font);
    }
    if (!gefunden) GTEST_SKIP() << "no PK fixtures";
}

}  // namespace
