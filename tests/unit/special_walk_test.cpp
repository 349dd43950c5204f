// The walk over a page for its specials: every DVI command skipped by its
// parameter length, checked against the format's own list of commands
// written down here, and against dvitype's listing of a page that uses
// every command (made with the fixtures, so also under Wine).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/special_walk.h"
#include "tests/support/test_doc.h"

namespace {

const int VARIABEL = -1;  // xxx and fnt_def: a length follows
const int ENDE = -2;      // ends the page or cannot be on one

// The DVI format's commands: opcodes, layout, parameter bytes of the
// first opcode of the group; `je` more for each further one.
struct Gruppe {
    int von, bis;
    const char* layout;
    int bytes, je;
};
const Gruppe DVI_BEFEHLE[] = {
    {0, 127, "set_char_0..127", 0, 0},
    {128, 131, "set1..4 c[1..4]", 1, 1},
    {132, 132, "set_rule a[4] b[4]", 8, 0},
    {133, 136, "put1..4 c[1..4]", 1, 1},
    {137, 137, "put_rule a[4] b[4]", 8, 0},
    {138, 138, "nop", 0, 0},
    {139, 139, "bop c0[4]..c9[4] p[4]", 44, 0},
    {140, 140, "eop", ENDE, 0},
    {141, 141, "push", 0, 0},
    {142, 142, "pop", 0, 0},
    {143, 146, "right1..4 b[1..4]", 1, 1},
    {147, 147, "w0", 0, 0},
    {148, 151, "w1..4 b[1..4]", 1, 1},
    {152, 152, "x0", 0, 0},
    {153, 156, "x1..4 b[1..4]", 1, 1},
    {157, 160, "down1..4 a[1..4]", 1, 1},
    {161, 161, "y0", 0, 0},
    {162, 165, "y1..4 a[1..4]", 1, 1},
    {166, 166, "z0", 0, 0},
    {167, 170, "z1..4 a[1..4]", 1, 1},
    {171, 234, "fnt_num_0..63", 0, 0},
    {235, 238, "fnt1..4 k[1..4]", 1, 1},
    {239, 242, "xxx1..4 k[1..4] x[k]", VARIABEL, 0},
    {243, 246, "fnt_def1..4 k[1..4] c[4] s[4] d[4] a[1] l[1] n[a+l]", VARIABEL, 0},
    {247, 247, "pre i[1] num[4] den[4] mag[4] k[1] x[k]", ENDE, 0},
    {248, 248, "post p[4] num[4] den[4] mag[4] l[4] u[4] s[2] t[2]", ENDE, 0},
    {249, 249, "post_post q[4] i[1] 223...", ENDE, 0},
    {250, 255, "undefined", ENDE, 0},
};

const Gruppe* gruppe(int c) {
    for (const Gruppe& g : DVI_BEFEHLE)
        if (c >= g.von && c <= g.bis) return &g;
    return nullptr;
}

int laenge_laut_format(int c) {
    const Gruppe* g = gruppe(c);
    return g->bytes < 0 ? g->bytes : g->bytes + (c - g->von) * g->je;
}

TEST(DviFormat, ParameterLengthOfEveryCommand) {
    for (int c = 0; c < 256; ++c) {
        int gruppen = 0;
        for (const Gruppe& g : DVI_BEFEHLE) gruppen += c >= g.von && c <= g.bis;
        ASSERT_EQ(gruppen, 1) << "the test's list of commands, opcode " << c;
        EXPECT_EQ(dvi_parameter_laenge(c), laenge_laut_format(c)) << c << ": " << gruppe(c)->layout;
    }
}

struct Fund {
    size_t ort;  // of the special's text in the bytes
    std::string text;
    bool operator==(const Fund& b) const { return ort == b.ort && text == b.text; }
};

std::vector<Fund> specials(const std::vector<uint8_t>& b, size_t ab, size_t* ende = nullptr) {
    SPECIAL_LAUF l = {b.data() + ab, b.data() + b.size()};
    std::vector<Fund> f;
    const char* text;
    uint32_t len;
    while (naechstes_special(&l, &text, &len))
        f.push_back({(size_t)((const uint8_t*)text - b.data()), std::string(text, len)});
    if (ende) *ende = (size_t)(l.p - b.data());
    return f;
}

::std::ostream& operator<<(::std::ostream& os, const Fund& f) { return os << f.ort << " '" << f.text << "'"; }

// Each command with parameters of bytes 239 (xxx1) where they can be,
// then a special: a command skipped one byte short reads an xxx1 too
// long for the bytes, one skipped long swallows the special.
TEST(DviFormat, WalkSkipsEachCommandByItsLength) {
    for (int c = 0; c < 256; ++c) {
        std::vector<uint8_t> b = {(uint8_t)c};
        std::vector<Fund> soll;
        int n = laenge_laut_format(c);
        if (c >= 239 && c <= 242) {  // xxx1..4: a length of 3, "abc"
            for (int i = 1; i < c - 238; ++i) b.push_back(0);
            b.insert(b.end(), {3, 'a', 'b', 'c'});
            soll.push_back({b.size() - 3, "abc"});
        } else if (c >= 243 && c <= 246) {  // fnt_def1..4: k, c, s, d all 239; no area, "cmr10"
            b.insert(b.end(), (size_t)(c - 242 + 12), 0xEF);
            b.insert(b.end(), {0, 5, 'c', 'm', 'r', '1', '0'});
        } else {
            b.insert(b.end(), (size_t)(n > 0 ? n : 0), 0xEF);
        }
        size_t ende = b.size();
        b.insert(b.end(), {239, 4, 'e', 'n', 'd', 'e'});
        if (n != ENDE) soll.push_back({ende + 2, "ende"});
        EXPECT_EQ(specials(b, 0), soll) << c << ": " << gruppe(c)->layout;
    }
}

std::vector<uint8_t> datei(const std::string& pfad) {
    std::string text = file_text(pfad);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// dvitype's lines "OFFSET: what" of the first page, from its bop to its
// eop, and the specials' texts as it shows them.
struct Gelistet {
    std::vector<size_t> orte;
    std::vector<std::string> zeilen;
};

bool listing(const std::string& pfad, Gelistet* g) {
    FILE* f = std::fopen(pfad.c_str(), "r");
    if (!f) return false;
    char puffer[4096];
    bool auf_der_seite = false;
    while (std::fgets(puffer, sizeof puffer, f)) {
        char* rest = nullptr;
        long ort = std::strtol(puffer, &rest, 10);
        if (rest == puffer || rest[0] != ':' || rest[1] != ' ') continue;
        std::string was = rest + 2;
        if (was.compare(0, 17, "beginning of page") == 0) auf_der_seite = true;
        if (!auf_der_seite) continue;
        g->orte.push_back((size_t)ort);
        g->zeilen.push_back(was);
        if (was.compare(0, 3, "eop") == 0) break;
    }
    std::fclose(f);
    return !g->orte.empty();
}

// The bytes of the command at `ort` by the format: opcode, parameters,
// and the text of an xxx or the names of a fnt_def.
size_t befehl_bytes(const std::vector<uint8_t>& b, size_t ort) {
    int c = b[ort];
    if (c < 239 || c > 246) return 1 + (size_t)laenge_laut_format(c);
    int k = c <= 242 ? c - 238 : c - 242;
    uint32_t n = 0;
    for (int i = 1; i <= k; ++i) n = (n << 8) | b[ort + (size_t)i];
    if (c <= 242) return 1 + (size_t)k + n;
    size_t namen = ort + 1 + (size_t)k + 12;
    return 1 + (size_t)k + 12 + 2 + b[namen] + b[namen + 1];
}

// The text as dvitype shows it: bytes outside printable ASCII as '?'.
std::string wie_dvitype(const std::string& s) {
    std::string t = s;
    for (char& c : t)
        if ((unsigned char)c < 32 || (unsigned char)c > 126) c = '?';
    return t;
}

TEST(SpecialWalk, FindsEverySpecialWhereDvitypeListsIt) {
    std::string fix = std::string(BW_BINARY_DIR) + "/fixtures/";
    std::vector<uint8_t> b = datei(fix + "commands/all_commands.dvi");
    Gelistet g;
    if (b.empty() || !listing(fix + "listings/all_commands.dvitype", &g))
        GTEST_SKIP() << "the page of every command and its listing are made with the fixtures";
    ASSERT_EQ(b[g.orte.front()], 139);
    ASSERT_EQ(b[g.orte.back()], 140);

    // The page holds every command a page can hold.
    std::set<int> befehle;
    for (size_t o : g.orte) befehle.insert(b[o]);
    for (int c = 0; c < 247; ++c) EXPECT_TRUE(befehle.count(c)) << "command " << c << " not on the page";

    // Each command ends where dvitype lists the next one.
    for (size_t i = 0; i + 1 < g.orte.size(); ++i) {
        size_t o = g.orte[i];
        ASSERT_LT(o, b.size());
        int c = b[o];
        EXPECT_EQ(befehl_bytes(b, o), g.orte[i + 1] - o) << o << ": " << g.zeilen[i];
        if (c < 239 || c > 246) {
            EXPECT_EQ(dvi_parameter_laenge(c), (int32_t)(g.orte[i + 1] - o - 1)) << o << ": " << g.zeilen[i];
        }
    }

    // The walk from the top of the page finds the specials dvitype lists,
    // at their places, and stops after the eop.
    std::vector<Fund> soll;
    for (size_t i = 0; i < g.orte.size(); ++i) {
        if (g.zeilen[i].compare(0, 5, "xxx '") != 0) continue;
        size_t o = g.orte[i], text = o + 1 + (size_t)(b[o] - 238);
        size_t e = g.zeilen[i].rfind('\'');
        std::string gezeigt = g.zeilen[i].substr(5, e - 5);
        soll.push_back({text, std::string((const char*)b.data() + text, g.orte[i + 1] - text)});
        EXPECT_EQ(wie_dvitype(soll.back().text), gezeigt) << o;
    }
    size_t ende = 0;
    std::vector<Fund> ist = specials(b, g.orte.front() + 45, &ende);
    EXPECT_EQ(ist, soll);
    EXPECT_EQ(ende, g.orte.back() + 1);
}

}  // namespace
