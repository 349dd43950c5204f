// The interpreter over DVI files written by TeX, compared command by
// command with dvitype's listing of the registers h and v. Needs the
// fixtures: DVI files, the emTeX font tree and dvitype's listings (made
// with the fixtures, so that the comparison runs under Wine too).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/interpreter_intern.h"
#include "platform/platform.h"
#include "tests/support/test_doc.h"

namespace {

std::string fixture(const std::string& name) { return std::string(BW_BINARY_DIR) + "/fixtures/" + name; }

bool exists(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// What dvitype says of one command: its offset and h and v after it.
struct Befehl {
    int32_t offset;
    std::string text;
    int32_t h, v;
};

struct Listing {
    std::vector<Befehl> befehle;
    std::vector<int32_t> seiten;  // offsets of the bops
    int32_t postamble = -1;
    std::vector<int32_t> fonts;  // font numbers defined in the postamble
    int32_t maxv = 0, maxh = 0, maxstack = 0;
};

// Readers of dvitype's lines.
// "h:=a+b=c" or "v:=a-b=c": the value c.
bool zuweisung(const std::string& zeile, const char* reg, int32_t* wert) {
    size_t p = zeile.find(reg);
    if (p == std::string::npos) return false;
    size_t gleich = zeile.find('=', p + std::strlen(reg));
    if (gleich == std::string::npos) return false;
    *wert = (int32_t)std::strtol(zeile.c_str() + gleich + 1, nullptr, 10);
    return true;
}

// "level n:(h=..,v=..,...)": the registers after a push or pop.
bool ebene(const std::string& zeile, int32_t* h, int32_t* v) {
    size_t p = zeile.find(":(h=");
    if (zeile.compare(0, 6, "level ") != 0 || p == std::string::npos) return false;
    *h = (int32_t)std::strtol(zeile.c_str() + p + 4, nullptr, 10);
    size_t q = zeile.find(",v=", p);
    if (q == std::string::npos) return false;
    *v = (int32_t)std::strtol(zeile.c_str() + q + 3, nullptr, 10);
    return true;
}

// dvitype's listing of a fixture, as the fixture build wrote it.
bool dvitype(const std::string& listing, Listing* l) {
    FILE* p = std::fopen(listing.c_str(), "r");
    if (!p) return false;
    char puffer[4096];
    int32_t h = 0, v = 0;
    while (std::fgets(puffer, sizeof puffer, p)) {
        std::string z(puffer);
        int32_t a, b;
        if (ebene(z, &a, &b)) {
            h = a;
            v = b;
            if (!l->befehle.empty()) {
                l->befehle.back().h = h;
                l->befehle.back().v = v;
            }
            continue;
        }
        if (z.compare(0, 5, "maxv=") == 0) {
            long a = 0, b = 0, c = 0;
            if (std::sscanf(z.c_str(), "maxv=%ld, maxh=%ld, maxstackdepth=%ld", &a, &b, &c) == 3) {
                l->maxv = (int32_t)a;
                l->maxh = (int32_t)b;
                l->maxstack = (int32_t)c;
            }
            continue;
        }
        if (z.compare(0, 5, "Font ") == 0) {
            l->fonts.push_back((int32_t)std::strtol(z.c_str() + 5, nullptr, 10));
            continue;
        }
        if (z.compare(0, 22, "Postamble starts at by") == 0) {
            l->postamble = (int32_t)std::strtol(z.c_str() + 26, nullptr, 10);
            continue;
        }
        char* ende;
        long off = std::strtol(z.c_str(), &ende, 10);
        if (ende == z.c_str() || *ende != ':') {
            // A rule's movement comes on a line of its own.
            int32_t wert;
            if (!l->befehle.empty() && zuweisung(z, "h:=", &wert)) h = l->befehle.back().h = wert;
            continue;
        }
        std::string text(ende + 2);
        if (text.compare(0, 17, "beginning of page") == 0) {
            l->seiten.push_back((int32_t)off);
            h = v = 0;
        }
        int32_t wert;
        if (zuweisung(text, "h:=", &wert)) h = wert;
        if (zuweisung(text, "v:=", &wert)) v = wert;
        l->befehle.push_back(Befehl{(int32_t)off, text, h, v});
    }
    std::fclose(p);
    return !l->befehle.empty() && l->postamble > 0;
}

class TexFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(TexFiles, RegistersAsDvitypeListsThem) {
    std::string dvi = fixture(std::string("dvi/") + GetParam() + ".dvi");
    std::string baum = fixture("trees/emtex");
    if (!exists(dvi)) GTEST_SKIP() << "no fixture " << dvi;
    Listing l;
    ASSERT_TRUE(dvitype(fixture(std::string("listings/") + GetParam() + ".dvitype"), &l))
        << "no dvitype listing of " << dvi << " (made with the fixtures)";

    TestDoc t;
    PROTOKOLL_DATEI = 0;  // nothing is written beside the fixture
    VERSION = EM_TEX;
    setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
    setze_text(FONTPATH2, sizeof FONTPATH2, baum.c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    t.record(dvi);
    ASSERT_EQ(t.open_without_pages(), 1);
    EXPECT_EQ(t.doc->last_bop, l.seiten.back());
    EXPECT_EQ(t.doc->max_y, l.maxv);
    EXPECT_EQ(t.doc->max_x, l.maxh);
    EXPECT_EQ(t.doc->max_ptr, l.maxstack);
    ASSERT_EQ(t.doc->max_font, (int32_t)l.fonts.size());
    for (size_t i = 0; i < l.fonts.size(); ++i) EXPECT_EQ(t.doc->fonts[i]->id, l.fonts[i]);

    std::map<int32_t, const Befehl*> nach_offset;
    for (const Befehl& b : l.befehle) nach_offset[b.offset] = &b;
    size_t verglichen = 0;
    for (size_t i = 0; i < l.seiten.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        int32_t bop = l.seiten[i];
        int32_t ende = i + 1 < l.seiten.size() ? l.seiten[i + 1] : l.postamble;
        t.doc->seite = (int32_t)i;
        fill_cache(t.doc, bop, ende - bop);
        LAUF lauf{-1, (int32_t)i, bop, ende - bop, false, nullptr, false, false, 0, 0, EM_GRAPH()};
        int r = WEITER;
        while (r == WEITER) {
            int32_t offset = (int32_t)(t.doc->cp - t.doc->cache) + t.doc->fpos;
            r = befehl_ausfuehren(t.doc, &lauf);
            auto it = nach_offset.find(offset);
            ASSERT_NE(it, nach_offset.end()) << "no command of dvitype's at " << offset;
            if (r != WEITER) break;
            const Befehl& b = *it->second;
            ASSERT_EQ(t.doc->koord.h, b.h) << offset << ": " << b.text;
            ASSERT_EQ(t.doc->koord.v, b.v) << offset << ": " << b.text;
            ++verglichen;
        }
        ASSERT_EQ(r, 1);
    }
    EXPECT_GT(verglichen, 100u);
    EXPECT_EQ(t.doc->max_font, (int32_t)l.fonts.size());  // the pages' definitions make no new ones
    EXPECT_EQ(plat_captured_count(), 0) << captured_texts()[0];
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TexFiles, ::testing::Values("plain_fonts", "magnified", "latex_article", "long"));

}  // namespace
