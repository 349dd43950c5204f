// The named colours of dvips' colour header (color.pro), in cmyk
// thousandths, sorted by name for the binary search.
#include "render/colour.h"

#include <cstring>

namespace {

// Finds a colour by its exact name, case included, and returns a pointer into this constant table,
// so the caller has nothing to free. farbe_hell turns to it when a text starts with none of the
// colour model words, and passes the four values to cmyk_hell. Entries must stay in strncmp order,
// a name before the longer ones it begins (Blue, BlueGreen, BlueViolet), or the search can miss
// them.
const FARB_NAME NAMEN[] = {
    {"Apricot", 0, 320, 520, 0},
    {"Aquamarine", 820, 0, 300, 0},
    {"Bittersweet", 0, 750, 1000, 240},
    {"Black", 0, 0, 0, 1000},
    {"Blue", 1000, 1000, 0, 0},
    {"BlueGreen", 850, 0, 330, 0},
    {"BlueViolet", 860, 910, 0, 40},
    {"BrickRed", 0, 890, 940, 280},
    {"Brown", 0, 810, 1000, 600},
    {"BurntOrange", 0, 510, 1000, 0},
    {"CadetBlue", 620, 570, 230, 0},
    {"CarnationPink", 0, 630, 0, 0},
    {"Cerulean", 940, 110, 0, 0},
    {"CornflowerBlue", 650, 130, 0, 0},
    {"Cyan", 1000, 0, 0, 0},
    {"Dandelion", 0, 290, 840, 0},
    {"DarkOrchid", 400, 800, 200, 0},
    {"Emerald", 1000, 0, 500, 0},
    {"ForestGreen", 910, 0, 880, 120},
    {"Fuchsia", 470, 910, 0, 80},
    {"Goldenrod", 0, 100, 840, 0},
    {"Gray", 0, 0, 0, 500},
    {"Green", 1000, 0, 1000, 0},
    {"GreenYellow", 150, 0, 690, 0},
    {"JungleGreen", 990, 0, 520, 0},
    {"Lavender", 0, 480, 0, 0},
    {"LimeGreen", 500, 0, 1000, 0},
    {"Magenta", 0, 1000, 0, 0},
    {"Mahogany", 0, 850, 870, 350},
    {"Maroon", 0, 870, 680, 320},
    {"Melon", 0, 460, 500, 0},
    {"MidnightBlue", 980, 130, 0, 430},
    {"Mulberry", 340, 900, 0, 20},
    {"NavyBlue", 940, 540, 0, 0},
    {"OliveGreen", 640, 0, 950, 400},
    {"Orange", 0, 610, 870, 0},
    {"OrangeRed", 0, 1000, 500, 0},
    {"Orchid", 320, 640, 0, 0},
    {"Peach", 0, 500, 700, 0},
    {"Periwinkle", 570, 550, 0, 0},
    {"PineGreen", 920, 0, 590, 250},
    {"Plum", 500, 1000, 0, 0},
    {"ProcessBlue", 960, 0, 0, 0},
    {"Purple", 450, 860, 0, 0},
    {"RawSienna", 0, 720, 1000, 450},
    {"Red", 0, 1000, 1000, 0},
    {"RedOrange", 0, 770, 870, 0},
    {"RedViolet", 70, 900, 0, 340},
    {"Rhodamine", 0, 820, 0, 0},
    {"RoyalBlue", 1000, 500, 0, 0},
    {"RoyalPurple", 750, 900, 0, 0},
    {"RubineRed", 0, 1000, 130, 0},
    {"Salmon", 0, 530, 380, 0},
    {"SeaGreen", 690, 0, 500, 0},
    {"Sepia", 0, 830, 1000, 700},
    {"SkyBlue", 620, 0, 120, 0},
    {"SpringGreen", 260, 0, 760, 0},
    {"Tan", 140, 420, 560, 0},
    {"TealBlue", 860, 0, 340, 20},
    {"Thistle", 120, 590, 0, 0},
    {"Turquoise", 850, 0, 200, 0},
    {"Violet", 790, 880, 0, 0},
    {"VioletRed", 0, 810, 0, 0},
    {"White", 0, 0, 0, 0},
    {"WildStrawberry", 0, 960, 390, 0},
    {"Yellow", 0, 0, 1000, 0},
    {"YellowGreen", 440, 0, 740, 0},
    {"YellowOrange", 0, 420, 1000, 0},
};

}  // namespace

// name need not end after len characters. A len of 0 matches no entry and gives null.
const FARB_NAME* farb_name(const char* name, size_t len) {
    // The entry sought, if there is one, lies in [lo, hi); hi itself is outside.
    size_t lo = 0, hi = sizeof NAMEN / sizeof NAMEN[0];
    while (lo < hi) {
        size_t m = (lo + hi) / 2;
        int c = std::strncmp(NAMEN[m].name, name, len);
        // Equal over len characters may be just a prefix; the longer name then counts as greater,
        // and the search goes on to the left. "Red" meets RedViolet at index 47 first, which would
        // be returned without this line, then finds Red at 45.
        if (c == 0 && NAMEN[m].name[len] != 0) c = 1;
        if (c == 0) return &NAMEN[m];
        if (c < 0)
            lo = m + 1;
        else
            hi = m;
    }
    return nullptr;
}
