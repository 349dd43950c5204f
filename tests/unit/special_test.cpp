// Specials: for now every one is logged as unknown, in its lower-case
// form (ASCII letters only), and nothing is drawn or stored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/dvi_doc.h"
#include "render/special.h"
#include "tests/support/render_doc.h"

namespace {

TEST(Special, EveryOneIsLoggedAsUnknownInLowerCase) {
    const struct {
        const char* name;
        std::string text;
        std::string zeile;
    } cases[] = {
        {"capitals", "SRC: 12 Haupt.TEX", "src: 12 haupt.tex ist mir unbekanntes Special!"},
        {"emTeX graphics", "em:line 1,2", "em:line 1,2 ist mir unbekanntes Special!"},
        {"image", "PSfile=Bild.PCX", "psfile=bild.pcx ist mir unbekanntes Special!"},
        {"non-ASCII bytes stay", "Gr\xC3\x96\xC3\x9F" "E", "gr\xC3\x96\xC3\x9F" "e ist mir unbekanntes Special!"},
        {"empty", "", " ist mir unbekanntes Special!"},
        {"longest", std::string(254, 'X'), std::string(254, 'x') + " ist mir unbekanntes Special!"},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        SEITE* s = r.seite(0, 16, 4);
        char puffer[256];
        std::memset(puffer, '#', sizeof puffer);  // no terminator of its own
        std::memcpy(puffer, c.text.data(), c.text.size());
        do_special(r.doc, s, (int32_t)c.text.size(), puffer);
        EXPECT_EQ(puffer[c.text.size()], 0) << c.name;  // terminated at len
        EXPECT_EQ(std::string(puffer), c.text) << c.name;  // the text itself is kept as written
        EXPECT_EQ(r.zeilen(), std::vector<std::string>{c.zeile}) << c.name;
        EXPECT_EQ(tinte(s), 0) << c.name;
        EXPECT_EQ(s->src_special, nullptr) << c.name;
    }
}

}  // namespace
