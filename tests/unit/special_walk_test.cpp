// Walking a page for its specials: every command a page may hold is
// stepped over by the parameter bytes that DVI's definition gives it, so
// that a special after it is found whole. The table of lengths is
// written here from the format's definition, command group by group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/special_walk.h"

namespace {

// A group of commands: the first and last opcode, and the parameter
// bytes of the first; `steigend` when each further one takes one byte
// more (set1..set4 take 1 to 4).
struct GRUPPE {
    const char* name;
    int erster, letzter;
    int laenge;
    bool steigend;
};

const GRUPPE GRUPPEN[] = {
    {"set_char", 0, 127, 0, false},  {"set", 128, 131, 1, true},   {"set_rule", 132, 132, 8, false},
    {"put", 133, 136, 1, true},      {"put_rule", 137, 137, 8, false}, {"nop", 138, 138, 0, false},
    {"push", 141, 142, 0, false},    {"right", 143, 146, 1, true}, {"w0", 147, 147, 0, false},
    {"w", 148, 151, 1, true},        {"x0", 152, 152, 0, false},   {"x", 153, 156, 1, true},
    {"down", 157, 160, 1, true},     {"y0", 161, 161, 0, false},   {"y", 162, 165, 1, true},
    {"z0", 166, 166, 0, false},      {"z", 167, 170, 1, true},     {"fnt_num", 171, 234, 0, false},
    {"fnt", 235, 238, 1, true},
};

int laenge_von(int c) {
    for (const GRUPPE& g : GRUPPEN)
        if (c >= g.erster && c <= g.letzter) return g.laenge + (g.steigend ? c - g.erster : 0);
    return -1;
}

TEST(SpecialWalk, ParameterLengthOfEveryCommand) {
    for (const GRUPPE& g : GRUPPEN)
        for (int c = g.erster; c <= g.letzter; ++c) EXPECT_EQ(dvi_parameter_laenge(c), laenge_von(c)) << g.name << " " << c;
    for (int c = 239; c <= 246; ++c) EXPECT_EQ(dvi_parameter_laenge(c), -1) << "xxx or fnt_def " << c;
    EXPECT_EQ(dvi_parameter_laenge(139), 44) << "bop: ten counters and a pointer";
    for (int c : {140, 247, 248, 249, 250, 251, 252, 253, 254, 255}) EXPECT_EQ(dvi_parameter_laenge(c), -2) << c;
}

// Each command with parameter bytes that would read as xxx1 (239) when
// a length is short, then a special naming it; the walk finds every
// special in turn and nothing else.
TEST(SpecialWalk, FindsTheSpecialAfterEveryCommand) {
    for (const GRUPPE& g : GRUPPEN)
        for (int c = g.erster; c <= g.letzter; ++c) {
            std::vector<uint8_t> seite;
            std::vector<std::string> erwartet;
            for (int mal = 0; mal < 3; ++mal) {
                seite.push_back((uint8_t)c);
                for (int i = 0; i < laenge_von(c); ++i) seite.push_back(239);
                std::string text = std::string(g.name) + std::to_string(c) + "/" + std::to_string(mal);
                seite.push_back(239);
                seite.push_back((uint8_t)text.size());
                seite.insert(seite.end(), text.begin(), text.end());
                erwartet.push_back(text);
            }
            seite.push_back(140);  // eop
            seite.push_back(239);  // nothing after the page's end is read
            seite.push_back(1);
            seite.push_back('x');
            SPECIAL_LAUF lauf{seite.data(), seite.data() + seite.size()};
            std::vector<std::string> gefunden;
            const char* text = nullptr;
            uint32_t len = 0;
            while (gefunden.size() < 10 && naechstes_special(&lauf, &text, &len)) gefunden.emplace_back(text, len);
            EXPECT_EQ(gefunden, erwartet) << g.name << " " << c;
        }
}

}  // namespace
