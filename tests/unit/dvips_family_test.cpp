// The readers of the dvips family's specials: colour texts to ink or
// paper, the colour stack, the paper size and the figure keys. The
// expected values come from the rules written afresh here in floating
// point, not from the engine's integer code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "engine/paper_size.h"
#include "engine/placement.h"
#include "render/colour.h"
#include "render/em_line.h"
#include "render/image.h"
#include "render/ps_family.h"
#include "render/ps_figure.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

double halten(double v) { return std::min(1.0, std::max(0.0, v)); }

bool hell_rgb(double r, double g, double b) {
    // Exactly one half is light; the epsilon only covers the rounding of
    // the decimal coefficients in binary.
    return 0.299 * halten(r) + 0.587 * halten(g) + 0.114 * halten(b) >= 0.5 - 1e-12;
}

bool hell_cmyk(double c, double m, double y, double k) {
    c = halten(c), m = halten(m), y = halten(y), k = halten(k);
    return hell_rgb(1 - std::min(1.0, c + k), 1 - std::min(1.0, m + k), 1 - std::min(1.0, y + k));
}

bool hell_hsb(double h, double s, double v) {
    double r, g, b;
    double i = std::floor(h * 6), f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (((int)i) % 6) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    return hell_rgb(r, g, b);
}

TEST(ColourText, ClassAgainstTheLuminanceRule) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"rgb 1 1 1", hell_rgb(1, 1, 1)},
        {"rgb 0 0 0", hell_rgb(0, 0, 0)},
        {"rgb 1 0 0", hell_rgb(1, 0, 0)},
        {"rgb 0 1 0", hell_rgb(0, 1, 0)},
        {"rgb 1 1 0", hell_rgb(1, 1, 0)},
        {"rgb 0 0.852 0", hell_rgb(0, 0.852, 0)},  // 0.500124: just light
        {"rgb 0 0.851 0", hell_rgb(0, 0.851, 0)},  // 0.499537: just dark
        {"rgb .5 .5 .5", hell_rgb(0.5, 0.5, 0.5)},
        {"rgb 0.499 0.499 0.499", hell_rgb(0.499, 0.499, 0.499)},
        {"  rgb   0.2 0.9   0.9 ", hell_rgb(0.2, 0.9, 0.9)},
        {"rgb 5 -3 2", hell_rgb(5, -3, 2)},  // held to 0..1
        {"rgb 99999999999999999 0 0", hell_rgb(1, 0, 0)},
        {"gray 0.9", hell_rgb(0.9, 0.9, 0.9)},
        {"gray 0.2", hell_rgb(0.2, 0.2, 0.2)},
        {"gray 0.5", hell_rgb(0.5, 0.5, 0.5)},
        {"cmyk 0 0 0 1", hell_cmyk(0, 0, 0, 1)},
        {"cmyk 0 0 0 0", hell_cmyk(0, 0, 0, 0)},
        {"cmyk 0 0 0 0.6", hell_cmyk(0, 0, 0, 0.6)},
        {"cmyk 0 0 0 0.4", hell_cmyk(0, 0, 0, 0.4)},
        {"cmyk 0 0 1 0", hell_cmyk(0, 0, 1, 0)},
        {"cmyk 1 1 0 0", hell_cmyk(1, 1, 0, 0)},
        {"cmyk 0.1 0.1 0.1 0.4", hell_cmyk(0.1, 0.1, 0.1, 0.4)},
        {"cmyk 0.1 0.1 0.1 0.3", hell_cmyk(0.1, 0.1, 0.1, 0.3)},
        {"hsb 0 1 1", hell_hsb(0, 1, 1)},
        {"hsb 0.1667 1 1", hell_hsb(0.1667, 1, 1)},
        {"hsb 0.6 1 0.5", hell_hsb(0.6, 1, 0.5)},
        {"hsb 0.5 0.2 0.9", hell_hsb(0.5, 0.2, 0.9)},
        {"hsb 1 1 1", hell_hsb(0, 1, 1)},
        // dvips' named colours (values of its colour header)
        {"Black", hell_cmyk(0, 0, 0, 1)},
        {"White", hell_cmyk(0, 0, 0, 0)},
        {"Yellow", hell_cmyk(0, 0, 1, 0)},
        {"Blue", hell_cmyk(1, 1, 0, 0)},
        {"GreenYellow", hell_cmyk(0.15, 0, 0.69, 0)},
        {"NavyBlue", hell_cmyk(0.94, 0.54, 0, 0)},
        {"Goldenrod", hell_cmyk(0, 0.10, 0.84, 0)},
        // not colours
        {"", -1},
        {"rgb", -1},
        {"rgb 1 1", -1},
        {"rgb 1 1 1 1", -1},
        {"rgb 1 x 1", -1},
        {"rgb 1e5 0 0", -1},
        {"cmyk 0 0 0", -1},
        {"gray", -1},
        {"Bluish", -1},
        {"Blu", -1},
        {"black", -1},
        {"Black Red", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(farbe_hell(c.text), c.expected) << c.text;
}

// A decimal of color.pro ("0.15", "1", ".5") in thousandths.
int32_t tausendstel_von(const std::string& t) {
    size_t punkt = t.find('.');
    std::string ganz = t.substr(0, punkt), bruch = punkt == std::string::npos ? "" : t.substr(punkt + 1);
    bruch = (bruch + "000").substr(0, 3);
    return (ganz.empty() ? 0 : std::stoi(ganz)) * 1000 + std::stoi(bruch);
}

// Every colour that dvips' colour header defines ("/Name{c m y k
// setcmykcolor}DC"), read from the installed file itself: each one is a
// name with its four values, and the header's other definitions
// (TeXcolorcmyk, TeXcolorrgb, ...) are no colours.
TEST(ColourText, NamedColoursAsTheInstalledHeaderDefinesThem) {
    std::string pfad = BW_COLOR_PRO;
    if (pfad.empty()) GTEST_SKIP() << "kpsewhich found no color.pro when the build was configured";
    std::ifstream f(pfad);
    ASSERT_TRUE(f) << "cannot read " << pfad;
    std::stringstream inhalt;
    inhalt << f.rdbuf();
    const std::string text = inhalt.str();
    std::regex definition("/([A-Za-z]+)\\{([^{}]*)\\}\\s*(DC|def|B)");
    std::regex farbe("^\\s*([0-9.]+)\\s+([0-9.]+)\\s+([0-9.]+)\\s+([0-9.]+)\\s+setcmykcolor\\s*$");
    int farben = 0, andere = 0;
    for (auto i = std::sregex_iterator(text.begin(), text.end(), definition); i != std::sregex_iterator(); ++i) {
        std::string name = (*i)[1], rumpf = (*i)[2], art = (*i)[3];
        std::smatch w;
        const FARB_NAME* f = farb_name(name.c_str(), name.size());
        if (art != "DC" || !std::regex_match(rumpf, w, farbe)) {
            ++andere;
            EXPECT_EQ(f, nullptr) << name << " is no colour of the header";
            EXPECT_EQ(farbe_hell(name.c_str()), -1) << name;
            continue;
        }
        ++farben;
        int32_t c = tausendstel_von(w[1]), m = tausendstel_von(w[2]), y = tausendstel_von(w[3]), k = tausendstel_von(w[4]);
        ASSERT_NE(f, nullptr) << name << " is missing";
        EXPECT_EQ(std::string(f->name), name);
        EXPECT_EQ(f->c, c) << name;
        EXPECT_EQ(f->m, m) << name;
        EXPECT_EQ(f->y, y) << name;
        EXPECT_EQ(f->k, k) << name;
        EXPECT_EQ(farbe_hell(name.c_str()), (int)hell_cmyk(c / 1000.0, m / 1000.0, y / 1000.0, k / 1000.0)) << name;
    }
    EXPECT_EQ(farben, 68) << "colours read from " << pfad;
    EXPECT_GE(andere, 5) << "definitions beside the colours read from " << pfad;
}

// The hue circle all round, in every sixth, at several saturations and
// brightnesses: the class the rule gives, where the luminance is not so
// near one half that thousandths decide it.
TEST(ColourText, HsbAllRoundTheCircle) {
    int geprueft = 0;
    int sektoren[6] = {0, 0, 0, 0, 0, 0};
    for (int h = 0; h < 1000; h += 25)
        for (int s : {300, 600, 1000})
            for (int v : {500, 700, 850, 1000}) {
                double hd = h / 1000.0, sd = s / 1000.0, vd = v / 1000.0;
                double r, g, b;
                double i = std::floor(hd * 6), f = hd * 6 - i;
                double p = vd * (1 - sd), q = vd * (1 - sd * f), t = vd * (1 - sd * (1 - f));
                switch ((int)i % 6) {
                    case 0: r = vd, g = t, b = p; break;
                    case 1: r = q, g = vd, b = p; break;
                    case 2: r = p, g = vd, b = t; break;
                    case 3: r = p, g = q, b = vd; break;
                    case 4: r = t, g = p, b = vd; break;
                    default: r = vd, g = p, b = q; break;
                }
                double l = 0.299 * r + 0.587 * g + 0.114 * b;
                if (std::fabs(l - 0.5) < 0.005) continue;
                char text[64];
                std::snprintf(text, sizeof text, "hsb %d.%03d %d.%03d %d.%03d", h / 1000, h % 1000, s / 1000, s % 1000,
                              v / 1000, v % 1000);
                EXPECT_EQ(farbe_hell(text), l >= 0.5 ? 1 : 0) << text << ": luminance " << l;
                ++geprueft;
                ++sektoren[(int)i % 6];
            }
    EXPECT_GT(geprueft, 400);
    for (int k = 0; k < 6; ++k) EXPECT_GT(sektoren[k], 40) << "sixth " << k;
}

bool oben_hell(const FARB_ZUSTAND& z) {
    return z.tiefe > 0 && z.tiefe <= FARB_TIEFE && ((z.hell[(z.tiefe - 1) / 8] >> ((z.tiefe - 1) % 8)) & 1);
}

void anwenden(FARB_ZUSTAND* z, const char* text) { farbe_vorlauf(z, text, std::strlen(text)); }

TEST(ColourStack, PushPopReplaceAndUnderflow) {
    FARB_ZUSTAND z = {};
    anwenden(&z, "color push rgb 1 1 0");
    EXPECT_EQ(z.tiefe, 1);
    EXPECT_TRUE(oben_hell(z));
    anwenden(&z, "color push Black");
    EXPECT_EQ(z.tiefe, 2);
    EXPECT_FALSE(oben_hell(z));
    anwenden(&z, "color pop");
    EXPECT_TRUE(oben_hell(z));
    anwenden(&z, "color gray 0");  // a plain colour replaces the stack
    EXPECT_EQ(z.tiefe, 1);
    EXPECT_FALSE(oben_hell(z));
    for (int i = 0; i < 5; ++i) anwenden(&z, "color pop");
    EXPECT_EQ(z.tiefe, 0);  // an underflow leaves the stack empty
    EXPECT_FALSE(oben_hell(z));
    // A colour not understood changes nothing: a push of it pushes the
    // colour in force again (black on the empty stack, then white).
    anwenden(&z, "color push rgb nonsense");
    EXPECT_EQ(z.tiefe, 1);
    EXPECT_FALSE(oben_hell(z));
    anwenden(&z, "color push White");
    anwenden(&z, "color push rgb 1 x 1");
    EXPECT_EQ(z.tiefe, 3);
    EXPECT_TRUE(oben_hell(z));
    anwenden(&z, "color Bluish");  // no plain colour: the stack stays
    EXPECT_EQ(z.tiefe, 3);
    anwenden(&z, "color pop");
    anwenden(&z, "color pop");
    EXPECT_EQ(z.tiefe, 1);
    anwenden(&z, "background gray 0.1");
    EXPECT_EQ(z.hintergrund_dunkel, 1);
    anwenden(&z, "background nonsense");  // the background stays
    EXPECT_EQ(z.hintergrund_dunkel, 1);
    anwenden(&z, "background \"newpath clip");  // PostScript, no colour: the paper
    EXPECT_EQ(z.hintergrund_dunkel, 0);
    anwenden(&z, "background gray 0.1");
    anwenden(&z, "background White");
    EXPECT_EQ(z.hintergrund_dunkel, 0);
    anwenden(&z, "colorful nonsense");  // not a colour special at all
    EXPECT_EQ(z.tiefe, 1);
}

TEST(ColourStack, DeeperThanKeptStaysBalanced) {
    FARB_ZUSTAND z = {};
    for (int i = 0; i < FARB_TIEFE + 10; ++i) anwenden(&z, i == 3 ? "color push White" : "color push Black");
    EXPECT_EQ(z.tiefe, FARB_TIEFE + 10);
    EXPECT_FALSE(oben_hell(z));
    for (int i = 0; i < FARB_TIEFE + 10 - 4; ++i) anwenden(&z, "color pop");
    EXPECT_TRUE(oben_hell(z));
}

// Paper sizes in hundredths of a pixel, against the units' definitions.
TEST(PaperSize, ValuesAgainstTheUnits) {
    const struct {
        const char* text;
        double breite_in, hoehe_in;  // 0: not a paper size
    } cases[] = {
        {"614.295pt,794.96999pt", 614.295 / 72.27, 794.96999 / 72.27},
        {"845.04684pt,597.50787pt", 845.04684 / 72.27, 597.50787 / 72.27},
        {"8.5in,11in", 8.5, 11},
        {"210mm,297mm", 210 / 25.4, 297 / 25.4},
        {"21cm,29.7cm", 21 / 2.54, 29.7 / 2.54},
        {"612bp,792bp", 612 / 72.0, 792 / 72.0},
        {"8.5truein,11truein", 8.5, 11},
        {"51pc,66pc", 51 * 12 / 72.27, 66 * 12 / 72.27},
        {"500dd,600dd", 500 * 1238.0 / 1157 / 72.27, 600 * 1238.0 / 1157 / 72.27},
        {"40cc,50cc", 40 * 12 * 1238.0 / 1157 / 72.27, 50 * 12 * 1238.0 / 1157 / 72.27},
        {"40258683sp,52099970sp", 40258683 / 65536.0 / 72.27, 52099970 / 65536.0 / 72.27},
        {" 8.5in , 11in ", 8.5, 11},
        {"8.5in", 0, 0},
        {"8.5in,", 0, 0},
        {"8.5,11", 0, 0},
        {"8.5xx,11in", 0, 0},
        {"0in,11in", 0, 0},
        {"-8.5in,11in", 0, 0},
        {"8.5in,11in,3in", 0, 0},
        {"99999999in,11in", 0, 0},
        {"a4", 0, 0},
        {"", 0, 0},
    };
    for (int32_t dpi : {101, 300, 600}) {
        for (const auto& c : cases) {
            int32_t b = -1, h = -1;
            bool r = papier_lesen(c.text, dpi, dpi, &b, &h);
            EXPECT_EQ(r, c.breite_in > 0) << c.text;
            if (!r || c.breite_in <= 0) continue;
            // Thousandths of a unit are read; the result is within a
            // hundredth of a pixel of the exact size.
            EXPECT_NEAR(b, c.breite_in * dpi * 100, 1.5 + dpi / 100.0) << c.text << " at " << dpi;
            EXPECT_NEAR(h, c.hoehe_in * dpi * 100, 1.5 + dpi / 100.0) << c.text << " at " << dpi;
        }
    }
}

TEST(PostScriptFamily, Prefixes) {
    const struct {
        const char* text;
        bool familie;
    } cases[] = {
        {"ps:SDict begin", true},    {"ps::[begin]", true},     {"\" newpath", true},
        {"! /pdfmark where", true},  {"header=l3backend-dvips.pro", true},
        {"pdf:docinfo", true},       {"PS: plotfile", true},    {"ps", false},
        {"p", false},                {"color push Black", false}, {"papersize=1in,1in", false},
        {"src:12 a.tex", false},     {"header", false},         {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ps_familie(c.text, (uint32_t)std::strlen(c.text)), c.familie) << c.text;
}

// Figure keys and sizes: pixels = size in big points * dpi / 72.
TEST(PostScriptFigure, KeysAndPixels) {
    const struct {
        const char* text;
        int32_t dpi, mag;
        double breite_bp, hoehe_bp;  // 0: no usable size
    } cases[] = {
        {"\"kreis.eps\" llx=20 lly=30 urx=164 ury=102 rwi=1440", 300, 1000, 144, 72},
        {"\"kreis.eps\" llx=20 lly=30 urx=164 ury=102 rwi=2160", 300, 1000, 216, 108},
        {"\"kreis.eps\" llx=20 lly=30 urx=164 ury=102 rhi=360", 300, 1000, 72, 36},
        {"\"kreis.eps\" llx=20 lly=30 urx=164 ury=102 rwi=720 rhi=720", 101, 1000, 72, 72},
        {"kreis.eps llx=0 lly=0 urx=72 ury=72 hscale=50 vscale=200", 300, 1000, 36, 144},
        {"kreis.eps llx=0 lly=0 urx=72.5 ury=36.25", 300, 1000, 72.5, 36.25},
        {"kreis.eps llx=0 lly=0 urx=72 ury=72", 300, 2000, 72, 72},
        {"\"a b.eps\" llx=-10 lly=-10 urx=62 ury=62 clip", 300, 1000, 72, 72},
        {"kreis.eps llx=0 lly=0 urx=36 ury=108", 101, 1000, 36, 108},        // 50.5 and 151.5 pixels
        {"kreis.eps llx=0 lly=0 urx=72.3 ury=10", 300, 1000, 72.3, 10},     // 301.25 and 41.67
        {"kreis.eps llx=0 lly=0 urx=35.6 ury=0.4", 101, 1000, 35.6, 0.4},  // 49.94 and 0.56
        {"kreis.eps llx=0 lly=0 urx=18 ury=18", 101, 3000, 18, 18},        // magnified: 75.75
        {"kreis.eps llx=10 lly=0 urx=10 ury=72", 300, 1000, 0, 0},
        {"kreis.eps llx=0 lly=72 urx=72 ury=0", 300, 1000, 0, 0},
        {"kreis.eps llx=0 lly=0 urx=72 ury=72 hscale=-50", 300, 1000, 0, 0},
        {"kreis.eps llx=0 lly=0 urx=72 ury=72 rwi=-720", 300, 1000, 72, 72},
    };
    for (const auto& c : cases) {
        PS_FIGUR f;
        ASSERT_TRUE(ps_figur_lesen(c.text, &f)) << c.text;
        EXPECT_TRUE(f.bbox) << c.text;
        DVI_DOC doc = {};
        doc.h_dpi = doc.v_dpi = c.dpi;
        doc.mag = c.mag;
        int32_t w = 0, h = 0;
        bool r = ps_figur_pixel(&doc, &f, &w, &h);
        EXPECT_EQ(r, c.breite_bp > 0) << c.text;
        if (!r) continue;
        // Rounded to the nearest pixel, a half up.
        EXPECT_EQ(w, (int32_t)std::floor(c.breite_bp * c.mag / 1000 * c.dpi / 72 + 0.5 + 1e-9)) << c.text;
        EXPECT_EQ(h, (int32_t)std::floor(c.hoehe_bp * c.mag / 1000 * c.dpi / 72 + 0.5 + 1e-9)) << c.text;
    }
    PS_FIGUR f;
    EXPECT_FALSE(ps_figur_lesen("", &f));
    EXPECT_FALSE(ps_figur_lesen("\"\" llx=0", &f));
    ASSERT_TRUE(ps_figur_lesen("\"a b.eps\" rwi=10", &f));
    EXPECT_STREQ(f.name, "a b.eps");
    EXPECT_FALSE(f.bbox);
}

// Everything drawn in a light colour clears what it covers: a glyph, a
// rule, an emTeX line, an image; in a dark colour the same adds ink.
TEST(ColourDrawing, LightInkClearsWhatItCovers) {
    const char* farben[] = {"color push White", "color push Black"};
    for (const char* farbe : farben) {
        RenderDoc r;
        fnts* f = r.font({{'A', 0, 7, {"########", "########", "########", "########", "########", "########",
                                       "########", "########"}}});
        r.waehle(f);
        SEITE* s = r.seite(0, 64, 32);
        bool hell = std::string(farbe).find("White") != std::string::npos;
        std::memset(s->bitmap, hell ? 0xFF : 0x00, 2 * (size_t)s->wweite * (size_t)s->hoehe);
        int32_t vorher = tinte(s);
        ASSERT_EQ(farb_special(r.doc, s, farbe), 1);
        EXPECT_EQ(papierfarbe(r.doc), hell);
        r.doc->i_cur_h = 2, r.doc->i_cur_v = 8;
        put_char(r.doc, 'A', 0, s);  // 8 x 8 at (2, 1)
        r.doc->i_cur_h = 20, r.doc->i_cur_v = 20;
        // a thirtieth by a sixtieth of an inch, just short of 10 x 5
        // pixels: truncated, plus one
        put_box(r.doc, DVI_INCH / 30, DVI_INCH / 60, 0, s);
        em_linie(s, 40, 2, 50, 2, 1, papierfarbe(r.doc));  // 10 pixels of row 2
        MFDB bild = {};
        bild_beschreiben(&bild, 16, 4);
        ASSERT_TRUE(bild_pixel(&bild));
        std::memset(bild.fd_addr, 0xFF, bild_zeile(&bild) * 4);
        r.doc->i_cur_h = 40, r.doc->i_cur_v = 30;
        bild_setzen(r.doc, s, &bild, r.doc->h_dpi, r.doc->v_dpi, 1, false);  // 16 x 4 at (40, 26)
        bild_frei(&bild);
        int32_t bedeckt = 64 + 10 * 5 + 10 + 64;
        EXPECT_EQ(tinte(s), hell ? vorher - bedeckt : vorher + bedeckt) << farbe;
    }
}

// Pages of rules in colours: a rule in a light colour clears what a dark
// one drew; what the stack holds at the end of a page is where the next
// page starts, also when that page is read first.
struct FarbSeite {
    std::vector<std::string> specials_vor;  // before the white rule
    bool erwartet_weiss;                     // the second rule clears
};

std::vector<uint8_t> farb_dvi(const std::vector<FarbSeite>& seiten) {
    DviWriter w;
    w.pre();
    const int32_t INCH = DVI_INCH;
    for (size_t i = 0; i < seiten.size(); ++i) {
        w.bop((int32_t)i + 1);
        w.push();
        w.special("color push Black");
        w.down(INCH);
        w.rule(INCH / 2, INCH, false);  // ink: one inch by half an inch
        w.special("color pop");
        for (const std::string& sp : seiten[i].specials_vor) w.special(sp);
        w.right(INCH / 4);
        w.rule(INCH / 4, INCH / 2, false);  // in the colour the page is in
        w.pop();
        w.eop();
    }
    return w.finish();
}

TEST(ColourPages, LightClearsAndTheStackCarriesOver) {
    const std::vector<FarbSeite> seiten = {
        {{}, false},
        {{"color push White"}, true},           // left pushed at the end of the page
        {{}, true},                             // starts white from the page before
        {{"color pop", "color pop"}, false},    // pops to black, then underflows
        {{"color rgb 1 1 0.2"}, true},          // a plain colour replaces the stack
        {{"color push gray 0.3"}, false},
        {{"color pop"}, true},
        // not understood: the white in force is pushed again
        {{"color push cmyk 0 0 0 0.9", "color pop", "color push bad"}, true},
        // that push popped, and a plain colour not understood replaces nothing
        {{"color pop", "color bad"}, true},
    };
    for (int reihenfolge = 0; reihenfolge < 2; ++reihenfolge) {
        TestDoc t;
        ASSERT_EQ(oeffne_seiten(t, farb_dvi(seiten), "farben.dvi"), 1);
        ASSERT_EQ(goto_page(t.doc, KEINE_SEITE), KEINE_SEITE);
        // In file order, and backwards: each page read before those ahead of it.
        for (size_t k = 0; k < seiten.size(); ++k) {
            int32_t i = reihenfolge == 0 ? (int32_t)k : (int32_t)(seiten.size() - 1 - k);
            ASSERT_EQ(read_page(t.doc, i), 0);
            SEITE* s = t.doc->seiten[i];
            ASSERT_NE(s, nullptr);
            // 300 dpi: 301 x 151 pixels of ink, about 151 x 76 of them
            // cleared when white (a row either way, as rules round)
            int32_t voll = 301 * 151, weiss = 151 * 76;
            EXPECT_NEAR(tinte(s), seiten[i].erwartet_weiss ? voll - weiss : voll, 151)
                << "page " << i + 1 << (reihenfolge ? " read backwards" : " read forwards");
        }
        std::vector<std::string> zeilen = t.release();
        // once per document, for the first one read
        const std::string erste = reihenfolge == 0 ? "color push bad" : "color bad";
        EXPECT_EQ(std::count_if(zeilen.begin(), zeilen.end(),
                                [](const std::string& z) { return z.find("ist eine unbekannte Farbe") != std::string::npos; }),
                  1);
        EXPECT_TRUE(has_line(zeilen, erste + " ist eine unbekannte Farbe, wird übergangen!"));
    }
}

// A figure is rendered once per size and kept; memory reclamation
// releases the kept image, and the next showing renders it again.
TEST(PostScriptFigure, KeptUntilReclaimed) {
    std::string eps = std::string(BW_BINARY_DIR) + "/fixtures/dvi/kreis.eps";
    if (!std::filesystem::exists(eps)) GTEST_SKIP() << "fixture kreis.eps not built";
    const char* gs[] = {"gs", "--version", nullptr};
    if (plat_run_program(gs, 10000, nullptr, 0) != PROG_OK) GTEST_SKIP() << "no Ghostscript on the path";
    ps_figuren_vergessen();
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, figur_dvi(eps, "llx=20 lly=30 urx=164 ury=102 rwi=1440", 2), "kept.dvi"), 1);
    long fehlend = ps_figuren_fehlend();
    auto gelesen = [&] {
        int n = 0;
        for (const std::string& z : protokoll_bisher(t)) n += z.rfind("Lese PostScript-Datei: ", 0) == 0;
        return n;
    };
    ASSERT_EQ(read_page(t.doc, 0), 0);
    int32_t ink = tinte(t.doc->seiten[0]);
    EXPECT_GT(ink, 10000);
    ASSERT_EQ(read_page(t.doc, 1), 0);
    EXPECT_EQ(gelesen(), 1);  // the second page takes the kept image
    EXPECT_EQ(tinte(t.doc->seiten[1]), ink);
    free_bitmap(t.doc->seiten[0]);
    free_bitmap(t.doc->seiten[1]);
    // Reclamation with memory short: pages first, then the kept figure.
    plat_set_memory_budget(plat_memory_in_use() + 1024);
    find_free_mem(t.doc, 1 << 20);
    plat_set_memory_budget(0);
    ASSERT_EQ(read_page(t.doc, 0), 0);
    EXPECT_EQ(gelesen(), 2);
    EXPECT_EQ(tinte(t.doc->seiten[0]), ink);
    EXPECT_EQ(ps_figuren_fehlend(), fehlend);
    ps_figuren_vergessen();
}

// A figure file rewritten (as in the edit-typeset-view loop) is rendered
// afresh, not taken from what was kept.
TEST(PostScriptFigure, RewrittenFileRenderedAgain) {
    const char* gs[] = {"gs", "--version", nullptr};
    if (plat_run_program(gs, 10000, nullptr, 0) != PROG_OK) GTEST_SKIP() << "no Ghostscript on the path";
    std::string eps = temp_dir() + "/neu.eps";
    auto schreibe = [&](const char* malen) {
        std::string text = std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n") + malen + "\nshowpage\n";
        write_temp_file(std::vector<uint8_t>(text.begin(), text.end()), "neu.eps");
    };
    schreibe("0 0 moveto 72 0 lineto 72 72 lineto closepath fill");
    ps_figuren_vergessen();
    TestDoc t;
    ASSERT_EQ(oeffne_seiten(t, figur_dvi(eps, "llx=0 lly=0 urx=72 ury=72 rwi=720", 1), "neu.dvi"), 1);
    ASSERT_EQ(read_page(t.doc, 0), 0);
    int32_t dreieck = tinte(t.doc->seiten[0]);
    free_bitmap(t.doc->seiten[0]);
    schreibe("0 0 moveto 72 0 lineto 72 72 lineto 0 72 lineto closepath fill");
    ASSERT_EQ(read_page(t.doc, 0), 0);
    int32_t quadrat = tinte(t.doc->seiten[0]);
    EXPECT_NEAR(dreieck, 300 * 300 / 2, 600);
    EXPECT_NEAR(quadrat, 300 * 300, 600);
    ps_figuren_vergessen();
}

}  // namespace
