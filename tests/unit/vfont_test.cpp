// Virtual fonts: packets interpreted against positions worked out here
// from the scaling rule (amount x at size / 2^20) and the pixel rule, the
// stack discipline of a packet, damaged VF files at every length, nesting
// that refers to itself, and a font released and read again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/placement.h"
#include "engine/vf_char.h"
#include "fonts/font_table.h"
#include "fonts/missing.h"
#include "fonts/pk_font.h"
#include "fonts/vfont.h"
#include "platform/platform.h"
#include "tests/support/font_tree.h"
#include "tests/support/render_doc.h"

namespace {

const int32_t PT = 65536;
const int32_t AT = 10 * PT;     // the virtual font's size
const int32_t EINS = 1 << 20;   // 1.0 in a packet

void be(std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = n - 1; i >= 0; --i) v.push_back((uint8_t)(x >> (8 * i)));
}

struct Paket {
    int32_t cc;
    int32_t breite;  // fraction of the design size
    std::vector<uint8_t> dvi;
};

struct Lokal {
    int32_t k;
    std::string name;
    int32_t s = EINS;
};

// pre, the local font definitions, long packets, post.
std::vector<uint8_t> vf_bytes(const std::vector<Lokal>& lokale, const std::vector<Paket>& pakete) {
    std::vector<uint8_t> v{247, 202, 0};
    be(v, 0, 4);
    be(v, 10u << 20, 4);
    for (const Lokal& l : lokale) {
        v.push_back(243);
        v.push_back((uint8_t)l.k);
        be(v, 0, 4);
        be(v, (uint32_t)l.s, 4);
        be(v, 10u << 20, 4);
        v.push_back(0);
        v.push_back((uint8_t)l.name.size());
        v.insert(v.end(), l.name.begin(), l.name.end());
    }
    for (const Paket& p : pakete) {
        v.push_back(242);
        be(v, (uint32_t)p.dvi.size(), 4);
        be(v, (uint32_t)p.cc, 4);
        be(v, (uint32_t)p.breite, 4);
        v.insert(v.end(), p.dvi.begin(), p.dvi.end());
    }
    v.push_back(248);
    return v;
}

// An amount command of 4 bytes.
std::vector<uint8_t> befehl4(uint8_t c, int32_t w) {
    std::vector<uint8_t> v{c};
    be(v, (uint32_t)w, 4);
    return v;
}

std::vector<uint8_t> folge(std::initializer_list<std::vector<uint8_t>> teile) {
    std::vector<uint8_t> v;
    for (const auto& t : teile) v.insert(v.end(), t.begin(), t.end());
    return v;
}

// The local font: 'A' a 4 x 4 block with its reference point at the
// bottom-left pixel, width half the design size.
const Art BLOCK = {"####", "####", "####", "####"};

// A document at 300 dpi with an emTeX tree holding the local font "vfart"
// and the virtual fonts written into it.
struct VfDoc {
    RenderDoc r;
    std::string ordner;
    SEITE* seite;
    explicit VfDoc(const std::string& name) : ordner(font_ordner(name)) {
        VERSION = EM_TEX;
        USER = DAU;  // warnings as boxes, recorded
        snprintf(r.doc->suchpfad1, 128, "%s", ordner.c_str());
        datei_anlegen(ordner + "/300dpi/vfart.pk", pk_bytes({ArtGlyph{'A', 0, 3, BLOCK}}));
        seite = r.seite(0, 320, 128);
        r.doc->seite = 0;
    }
    void vf(const std::string& name, const std::vector<uint8_t>& bytes) {
        datei_anlegen(ordner + "/" + name + ".vf", bytes);
    }
    // Defines the font as the interpreter does and selects it.
    fnts* waehle(const std::string& name, int32_t id = 1) {
        fnts* f = neuer_font(r.doc, id, 0, AT, AT, name.c_str(), 10);
        lade_font(r.doc, id);
        return f;
    }
    void an(int32_t h, int32_t v) {
        r.doc->koord = KOORD{h, v, 7, 8, 9, 10};
        r.doc->i_cur_h = h_px(h);
        r.doc->i_cur_v = (int32_t)(((int64_t)v * r.doc->fkt + r.doc->vfkt / 2) / r.doc->vfkt);
    }
    // The pixel rule written afresh: nearest pixel, halves away from zero.
    int32_t h_px(int32_t d) const {
        int64_t m = (int64_t)d * r.doc->fkt, n = r.doc->hfkt;
        return (int32_t)(m >= 0 ? (m + n / 2) / n : -((-m + n / 2) / n));
    }
    // Leftmost ink column, -1 without ink.
    int32_t links() const {
        Art a = seiten_art(seite);
        int32_t best = -1;
        for (const std::string& z : a) {
            size_t p = z.find('#');
            if (p != std::string::npos && (best < 0 || (int32_t)p < best)) best = (int32_t)p;
        }
        return best;
    }
};

int32_t skaliert(int32_t w) { return (int32_t)((int64_t)w * AT / EINS); }

struct PaketFall {
    const char* name;
    std::vector<uint8_t> dvi;
    int32_t versatz;     // DVI units from the start to the glyph, INT32_MIN: nothing drawn
    int16_t add;
    std::vector<std::string> boxen;
};

class VfPakete : public ::testing::TestWithParam<PaketFall> {};

TEST_P(VfPakete, GlyphWhereTheAmountsSay) {
    const PaketFall& c = GetParam();
    VfDoc d(std::string("vf_paket_") + c.name);
    d.vf("vfeins", vf_bytes({{0, "vfart"}}, {{'X', EINS, c.dvi}}));
    fnts* v = d.waehle("vfeins");
    ASSERT_TRUE(v->status.vf);
    const int32_t h0 = 40 * PT, v0 = 20 * PT;
    d.an(h0, v0);
    plat_clear_captured();
    put_char(d.r.doc, 'X', c.add, d.seite);
    if (c.versatz == INT32_MIN)
        EXPECT_EQ(d.links(), -1) << c.name;
    else
        EXPECT_EQ(d.links(), d.h_px(h0 + c.versatz)) << c.name;
    // The caller's registers are back; a set advances by the virtual width.
    KOORD k = d.r.doc->koord;
    EXPECT_EQ(k.h, h0 + (c.add ? skaliert(EINS) : 0)) << c.name;
    EXPECT_EQ(k.v, v0) << c.name;
    EXPECT_EQ(k.w, 7);
    EXPECT_EQ(k.z, 10);
    EXPECT_EQ(d.r.doc->stack_ptr, 0);
    EXPECT_EQ(d.r.doc->a_font, v);
    EXPECT_EQ(box_texte(), c.boxen) << c.name;
}

const int32_t M = 65536;  // 1/16 of the design size
const std::string BEFEHL = "Unbekannter Befehl! (Datei defekt?)";
const std::string FONT = "Undefinierter Font! DVI-Datei evt. beschädigt?";

INSTANTIATE_TEST_SUITE_P(
    Cases, VfPakete,
    ::testing::Values(
        PaketFall{"set", {'A'}, 0, 1, {}},
        PaketFall{"put_of_the_virtual_character", {'A'}, 0, 0, {}},
        PaketFall{"right_plus", folge({befehl4(146, M), {'A'}}), skaliert(M), 1, {}},
        PaketFall{"right3_minus", {145, 0xFF, 0x00, 0x00, 'A'}, -skaliert(M), 1, {}},
        PaketFall{"w2_then_w0", {149, 0x40, 0x00, 147, 'A'}, 2 * skaliert(0x4000), 1, {}},
        PaketFall{"x1_then_x0", {153, 0x7F, 152, 152, 'A'}, 3 * skaliert(0x7F), 1, {}},
        PaketFall{"push_right_pop", folge({{141}, befehl4(146, 4 * M), {142, 'A'}}), 0, 1, {}},
        PaketFall{"two_sets_advance_by_the_glyph", {'A', 'A'}, 0, 1, {}},
        PaketFall{"xxx_skipped", {239, 3, 'a', 'b', 'c', 'A'}, 0, 1, {}},
        PaketFall{"nop_ends_the_packet", {138, 'A'}, INT32_MIN, 1, {BEFEHL}},
        PaketFall{"bop_ends_the_packet", {139, 'A'}, INT32_MIN, 1, {BEFEHL}},
        PaketFall{"post_ends_the_packet", {248, 'A'}, INT32_MIN, 1, {}},
        PaketFall{"undefined_local_font", {178, 'A'}, 0, 1, {FONT}},
        PaketFall{"pop_below_the_packet", {142, 'A'}, INT32_MIN, 1, {}},
        PaketFall{"amount_cut_by_the_end", {'A', 146, 0, 0}, 0, 1, {BEFEHL}}),
    [](const ::testing::TestParamInfo<PaketFall>& i) { return std::string(i.param.name); });

TEST(VirtualFont, CharacterNotInTheFontNeitherDrawsNorAdvances) {
    VfDoc d("vf_fehlt");
    d.vf("vfeins", vf_bytes({{0, "vfart"}}, {{'X', EINS, {'A'}}}));
    d.waehle("vfeins");
    d.an(40 * PT, 20 * PT);
    put_char(d.r.doc, 'Y', 1, d.seite);
    EXPECT_EQ(d.links(), -1);
    EXPECT_EQ(d.r.doc->koord.h, 40 * PT);
    std::vector<std::string> z = d.r.zeilen();
    EXPECT_NE(std::find(z.begin(), z.end(), "Y ist unbekannter Buchstabe!"), z.end());
    EXPECT_EQ(box_texte(), std::vector<std::string>{"Unbekannter Buchstabe!"});
}

TEST(VirtualFont, LaterDefinitionOfALocalNumberWins) {
    VfDoc d("vf_zweimal");
    datei_anlegen(d.ordner + "/300dpi/vfzwei.pk", pk_bytes({ArtGlyph{'A', 0, 5, {"##", "##", "##", "##", "##", "##"}}}));
    d.vf("vfeins", vf_bytes({{0, "vfart"}, {5, "vfart"}, {5, "vfzwei"}}, {{'X', EINS, {176, 'A'}}}));
    d.waehle("vfeins");
    d.an(40 * PT, 20 * PT);
    put_char(d.r.doc, 'X', 1, d.seite);
    EXPECT_EQ(tinte(d.seite), 12);  // the 2 x 6 glyph of vfzwei
}

// A packet setting a character of a local font that is itself virtual
// takes one more stack entry and leaves everything as it was.
TEST(VirtualFont, NestedAndSelfReferring) {
    VfDoc d("vf_nest");
    d.vf("vfinnen", vf_bytes({{0, "vfart"}}, {{'I', EINS, folge({befehl4(146, 2 * M), {'A'}})}}));
    d.vf("vfaussen", vf_bytes({{0, "vfinnen"}}, {{'O', 2 * EINS, folge({befehl4(146, M), {'I'}})}}));
    d.vf("vfselbst", vf_bytes({{0, "vfselbst"}}, {{'S', EINS, {'S', 'S'}}}));
    d.waehle("vfaussen", 1);
    d.an(40 * PT, 20 * PT);
    put_char(d.r.doc, 'O', 1, d.seite);
    EXPECT_EQ(d.links(), d.h_px(40 * PT + skaliert(3 * M)));
    EXPECT_EQ(d.r.doc->koord.h, 40 * PT + skaliert(2 * EINS));
    EXPECT_EQ(d.r.doc->stack_ptr, 0);

    d.waehle("vfselbst", 2);
    d.an(0, 20 * PT);
    put_char(d.r.doc, 'S', 1, d.seite);
    put_char(d.r.doc, 'S', 1, d.seite);
    std::vector<std::string> z = d.r.zeilen();
    EXPECT_EQ(std::count(z.begin(), z.end(), "Virtuelle Fonts zu tief verschachtelt!"), 2);
    EXPECT_EQ(d.r.doc->koord.h, 2 * skaliert(EINS));
    EXPECT_EQ(d.r.doc->stack_ptr, 0);
    EXPECT_EQ(d.r.doc->vf_tiefe, 0);
}

// A local font is looked for when a packet first selects it: one that no
// character uses is never reported missing; the same font defined by two
// virtual fonts at one size is one record.
TEST(VirtualFont, LocalFontsLocatedWhenFirstSelected) {
    VfDoc d("vf_spaet");
    d.vf("vfeins", vf_bytes({{0, "vfart"}, {1, "vfnirgends"}}, {{'X', EINS, {'A'}}, {'Y', EINS, {172, 'A'}}}));
    d.vf("vfzwei", vf_bytes({{3, "vfart"}}, {{'Z', EINS, {'A'}}}));
    d.waehle("vfeins", 1);
    int fehlend = fehlende_fonts();
    d.an(40 * PT, 20 * PT);
    put_char(d.r.doc, 'X', 1, d.seite);
    EXPECT_EQ(fehlende_fonts(), fehlend);
    EXPECT_EQ(tinte(d.seite), 16);
    put_char(d.r.doc, 'Y', 1, d.seite);
    ASSERT_EQ(fehlende_fonts(), fehlend + 1);
    EXPECT_STREQ(fehlender_font(fehlend)->font, "vfnirgends");
    d.waehle("vfzwei", 2);
    put_char(d.r.doc, 'Z', 1, d.seite);
    EXPECT_EQ(d.r.doc->max_lokale, 2);
    std::vector<std::string> z = d.r.zeilen();
    EXPECT_EQ(std::count(z.begin(), z.end(), "Lade Font: vfart (scaled 1.000)"), 1);
}

// Small hostile fonts: one whose character c selects itself as each of
// three local fonts to set c + 1 (3^15 packets), one whose character c
// sets c + 1 four times (4^15), and one whose character sets itself
// through three local fonts until the nesting is cut. Each keeps one
// record of itself and ends at the budget or at the nesting bound; each
// character counts as missing once, with one line, and the memory taken
// stays small.
TEST(VirtualFont, HostileFontsStayBounded) {
    std::vector<Paket> drei, vier;
    for (int32_t c = 0; c < 15; ++c) {
        uint8_t n = (uint8_t)(c + 1);
        drei.push_back({c, EINS, {171, n, 172, n, 173, n}});
        vier.push_back({c, EINS, {n, n, n, n}});
    }
    drei.push_back({15, EINS, {174, 'A'}});
    vier.push_back({15, EINS, {172, 'A'}});
    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
        std::string zeile;
        int32_t lokale;  // local font records the document holds afterwards
    };
    std::vector<Fall> faelle = {
        {"vfdrei", vf_bytes({{0, "vfdrei"}, {1, "vfdrei"}, {2, "vfdrei"}, {3, "vfart"}}, drei), 0,
         "Virtuelles Zeichen zu aufwendig!", 2},
        {"vfselbst", vf_bytes({{0, "vfselbst"}, {1, "vfselbst"}, {2, "vfselbst"}}, {{'S', EINS, {171, 'S', 172, 'S', 173, 'S'}}}),
         'S', "Virtuelle Fonts zu tief verschachtelt!", 1},
        {"vfvier", vf_bytes({{0, "vfvier"}, {1, "vfart"}}, vier), 0, "Virtuelles Zeichen zu aufwendig!", 2},
    };
    for (const Fall& f : faelle) {
        VfDoc d(std::string("vf_feind_") + f.name);
        d.vf(f.name, f.bytes);
        d.waehle(f.name);
        size_t vorher = plat_memory_in_use();
        long fehlend = unbekannte_zeichen();
        d.an(40 * PT, 20 * PT);
        put_char(d.r.doc, f.code, 1, d.seite);
        put_char(d.r.doc, f.code, 1, d.seite);
        std::vector<std::string> z = d.r.zeilen();
        EXPECT_EQ(std::count(z.begin(), z.end(), f.zeile), 2) << f.name;
        EXPECT_EQ(unbekannte_zeichen() - fehlend, 2) << f.name;
        EXPECT_EQ(d.r.doc->max_lokale, f.lokale) << f.name;
        EXPECT_LE(d.r.doc->vf_arbeit, 100000) << f.name;  // of the 4^15 asked for
        EXPECT_LT(plat_memory_in_use() - vorher, (size_t)64 * 1024) << f.name;
        EXPECT_EQ(std::count(z.begin(), z.end(), "Lade Font: " + std::string(f.name) + " (scaled 1.000)"), 2) << f.name;
        EXPECT_EQ(d.r.doc->koord.h, 40 * PT + 2 * skaliert(EINS)) << f.name;
        EXPECT_EQ(d.r.doc->stack_ptr, 0) << f.name;
    }
}

// The budget is each character's own: a document whose characters cost
// 3000 packet commands each, 12,000 and more in all, draws every one of
// them, without a line on a character too costly.
TEST(VirtualFont, TheBudgetIsPerCharacterNotPerDocument) {
    std::vector<uint8_t> teuer;
    for (int i = 0; i < 1000; ++i) teuer.insert(teuer.end(), {141, 133, 'A', 142});  // push put1 A pop
    VfDoc d("vf_budget");
    d.vf("vfteuer", vf_bytes({{0, "vfart"}}, {{'X', EINS, teuer}}));
    d.waehle("vfteuer");
    for (int mal = 0; mal < 6; ++mal) {
        std::memset(d.seite->bitmap, 0, 2 * (size_t)d.seite->wweite * (size_t)d.seite->hoehe);
        d.an(40 * PT, 20 * PT);
        put_char(d.r.doc, 'X', 0, d.seite);
        EXPECT_EQ(tinte(d.seite), 16) << "character " << mal + 1 << " of 3000 commands";
    }
    std::vector<std::string> z = d.r.zeilen();
    EXPECT_EQ(std::count(z.begin(), z.end(), "Virtuelles Zeichen zu aufwendig!"), 0);
    EXPECT_LE(d.r.doc->vf_arbeit, VF_MAX_ARBEIT);
}

// A chain of virtual fonts, each setting 'A' from the one before it and
// the first from the PK font: a character sixteen virtual fonts deep is
// drawn where the glyph stands, one seventeen deep is not, with the
// message once; the depth starts again at 0 for the next character.
TEST(VirtualFont, NestingBoundOfSixteen) {
    for (int32_t tiefe : {15, 16, 17}) {
        VfDoc d("vf_kette_" + std::to_string(tiefe));
        for (int32_t k = 1; k <= tiefe; ++k) {
            std::string unter = k == 1 ? "vfart" : "vfk" + std::to_string(k - 1);
            d.vf("vfk" + std::to_string(k), vf_bytes({{0, unter}}, {{'A', EINS / 2, {'A'}}}));
        }
        d.waehle("vfk" + std::to_string(tiefe), 1);
        d.an(40 * PT, 20 * PT);
        put_char(d.r.doc, 'A', 1, d.seite);
        std::vector<std::string> z = d.r.zeilen();
        bool gezeichnet = tiefe <= 16;
        EXPECT_EQ(d.links(), gezeichnet ? d.h_px(40 * PT) : -1) << tiefe << " deep";
        EXPECT_EQ(std::count(z.begin(), z.end(), "Virtuelle Fonts zu tief verschachtelt!"), gezeichnet ? 0 : 1)
            << tiefe << " deep";
        EXPECT_EQ(d.r.doc->koord.h, 40 * PT + skaliert(EINS / 2)) << tiefe << " deep";
        EXPECT_EQ(d.r.doc->vf_tiefe, 0) << tiefe << " deep";
        EXPECT_EQ(d.r.doc->stack_ptr, 0) << tiefe << " deep";
    }
}

// With every register entry taken by the caller, the packet still runs
// and the caller's entries are untouched.
TEST(VirtualFont, FullStackKeepsTheCallersEntries) {
    VfDoc d("vf_stack");
    d.vf("vfeins", vf_bytes({{0, "vfart"}}, {{'X', EINS, folge({{141}, befehl4(146, M), {142, 'A'}})}}));
    d.waehle("vfeins");
    DVI_DOC* doc = d.r.doc;
    doc->stack = (KOORD*)plat_alloc(sizeof(KOORD) * 2);
    doc->max_ptr = 2;
    doc->stack[0] = KOORD{1, 2, 3, 4, 5, 6};
    doc->stack[1] = KOORD{11, 12, 13, 14, 15, 16};
    doc->stack_ptr = 2;
    d.an(40 * PT, 20 * PT);
    put_char(doc, 'X', 1, d.seite);
    EXPECT_EQ(d.links(), d.h_px(40 * PT));
    EXPECT_EQ(doc->stack_ptr, 2);
    EXPECT_EQ(doc->stack[0].h, 1);
    EXPECT_EQ(doc->stack[1].h, 11);
    EXPECT_EQ(doc->koord.h, 40 * PT + skaliert(EINS));
}

// Released (as memory reclamation does) and selected again: the same
// scaling, local font sizes and drawing as after the first reading.
TEST(VirtualFont, ReadAgainAfterReleaseGivesTheSame) {
    VfDoc d("vf_wieder");
    d.vf("vfeins", vf_bytes({{0, "vfart", EINS / 2}}, {{'X', EINS, folge({befehl4(146, 3 * M), {'A'}})}}));
    fnts* v = d.waehle("vfeins");
    int32_t b = v->at_size, z = v->de_size, raum = v->font_space;
    int32_t lokal_at = v->vfonts[0]->at_size;
    uint16_t lokal_mag = v->vfonts[0]->size;
    EXPECT_EQ(lokal_at, AT / 2);
    EXPECT_EQ(lokal_mag, 500);
    d.an(40 * PT, 20 * PT);
    put_char(d.r.doc, 'X', 1, d.seite);
    Art vorher = seiten_art(d.seite);

    v->status.aktuell = 0;
    d.r.doc->a_font = nullptr;
    font_free(d.r.doc, v);
    EXPECT_FALSE(v->vfonts[0]->status.geladen);
    lade_font(d.r.doc, 1);
    EXPECT_EQ(v->at_size, b);
    EXPECT_EQ(v->de_size, z);
    EXPECT_EQ(v->font_space, raum);
    EXPECT_EQ(v->vfonts[0]->at_size, lokal_at);
    EXPECT_EQ(v->vfonts[0]->size, lokal_mag);
    std::fill(d.seite->bitmap, d.seite->bitmap + 2 * d.seite->wweite * d.seite->hoehe, 0);
    d.an(40 * PT, 20 * PT);
    put_char(d.r.doc, 'X', 1, d.seite);
    EXPECT_EQ(seiten_art(d.seite), vorher);
}

// Every prefix of a VF file, and files with wrong claims: a message, the
// packets read before kept, nothing read outside the data.
TEST(VirtualFont, DamagedFilesAtEveryLength) {
    std::vector<uint8_t> ganz = vf_bytes({{0, "vfart"}}, {{'X', EINS, {'A'}}, {'Y', EINS, {146, 0, 1, 0, 0, 'A'}}});
    for (size_t n = 0; n < ganz.size(); ++n) {
        VfDoc d("vf_kaputt");
        d.vf("vfkurz", std::vector<uint8_t>(ganz.begin(), ganz.begin() + (long)n));
        fnts* v = d.waehle("vfkurz");
        ASSERT_TRUE(v->status.vf);
        d.an(40 * PT, 20 * PT);
        put_char(d.r.doc, 'X', 1, d.seite);
        put_char(d.r.doc, 'Y', 1, d.seite);
        std::vector<std::string> z = d.r.zeilen();
        EXPECT_NE(std::find(z.begin(), z.end(), "Dateistruktur defekt! (Daten verändert?)"), z.end()) << n;
    }
    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string meldung;
    };
    std::vector<uint8_t> lang = ganz;
    lang[ganz.size() - 2 - 6 - 12 + 4] = 0x7F;  // the second packet's length past the end
    std::vector<Fall> faelle = {
        {"packet_length_past_the_end", lang, "Dateistruktur defekt! (Daten verändert?)"},
        {"undefined_command", folge({std::vector<uint8_t>(ganz.begin(), ganz.end() - 1), {250}}), "Unbekannter Buchstabe!"},
        {"no_preamble", {'A', 0, 0, 0, 0}, "Dateistruktur defekt! (Daten verändert?)"},
    };
    for (const Fall& f : faelle) {
        VfDoc d(std::string("vf_") + f.name);
        d.vf("vfkaputt", f.bytes);
        plat_clear_captured();
        d.waehle("vfkaputt");
        std::vector<std::string> z = d.r.zeilen(), b = box_texte();
        z.insert(z.end(), b.begin(), b.end());
        bool da = std::find(z.begin(), z.end(), f.meldung) != z.end();
        EXPECT_TRUE(da) << f.name;
    }
}

}  // namespace
