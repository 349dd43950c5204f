// emTeX graphics through the special dispatcher: lines between reference
// points and numbered points, widths, the page's drawing state, messages.
// Wide lines are checked against the geometric rule, written here afresh:
// a pixel is ink when its centre lies within half the width of the
// segment (odd widths run through pixel centres, even ones along pixel
// corners); one-pixel lines against one pixel per step, nearest to the
// ideal line, without the end point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "render/em_line.h"
#include "render/emtex.h"
#include "render/special.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

void special(RenderDoc& r, SEITE* s, const std::string& text) {
    char puffer[256];
    std::memset(puffer, 0, sizeof puffer);
    std::memcpy(puffer, text.data(), text.size());
    do_special(r.doc, s, (int32_t)text.size(), puffer);
}

void an(RenderDoc& r, int32_t x, int32_t y) {
    r.doc->i_cur_h = x;
    r.doc->i_cur_v = y;
}

double abstand(double px, double py, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The expected page of a wide line; pixels whose centre lies on the
// border itself (within 1e-9) may go either way and are marked '?'.
Art breite_linie(int32_t w, int32_t h, int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t breite) {
    double o = (breite % 2) ? 0.5 : 0.0;
    Art a((size_t)h, std::string((size_t)w, '.'));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w - 1; ++x) {  // the last column takes no ink
            double d = abstand(x + 0.5, y + 0.5, ax + o, ay + o, bx + o, by + o) - breite / 2.0;
            a[(size_t)y][(size_t)x] = std::fabs(d) < 1e-9 ? '?' : d < 0 ? '#' : '.';
        }
    return a;
}

void gleich(const Art& ist, const Art& soll, const std::string& name) {
    ASSERT_EQ(ist.size(), soll.size()) << name;
    int32_t falsch = 0;
    for (size_t y = 0; y < ist.size(); ++y)
        for (size_t x = 0; x < ist[y].size(); ++x)
            if (soll[y][x] != '?' && soll[y][x] != ist[y][x] && falsch++ < 5)
                ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") is " << ist[y][x];
}

// One-pixel lines: exactly one pixel per step along the major axis, at
// most half a pixel off the ideal line, and not the end point.
void duenn_pruefen(const Art& a, int32_t ax, int32_t ay, int32_t bx, int32_t by, const std::string& name) {
    int32_t dx = bx - ax, dy = by - ay;
    bool flach = std::abs(dx) >= std::abs(dy);
    int32_t n = flach ? std::abs(dx) : std::abs(dy);
    int32_t gesetzt = 0;
    for (size_t y = 0; y < a.size(); ++y)
        for (size_t x = 0; x < a[y].size(); ++x) gesetzt += a[y][x] == '#';
    int32_t erwartet = 0;
    for (int32_t i = 0; i < n; ++i) {
        int32_t haupt = (flach ? ax : ay) + i * ((flach ? dx : dy) > 0 ? 1 : -1);
        double ideal = (flach ? ay : ax) + (double)i * (flach ? dy : dx) / n;
        bool gefunden = false;
        for (int32_t q = (int32_t)std::floor(ideal - 0.5); q <= (int32_t)std::ceil(ideal + 0.5); ++q) {
            int32_t x = flach ? haupt : q, y = flach ? q : haupt;
            if (x < 0 || y < 0 || y >= (int32_t)a.size() || x >= (int32_t)a[0].size() - 1) continue;
            if (a[(size_t)y][(size_t)x] == '#' && std::fabs(q - ideal) <= 0.5) gefunden = true;
        }
        int32_t x = flach ? haupt : (int32_t)std::lround(ideal), y = flach ? (int32_t)std::lround(ideal) : haupt;
        bool sichtbar = x >= 0 && y >= 0 && y < (int32_t)a.size() && x < (int32_t)a[0].size() - 1;
        if (sichtbar) {
            ++erwartet;
            EXPECT_TRUE(gefunden) << name << ": step " << i;
        }
    }
    EXPECT_EQ(gesetzt, erwartet) << name;
    if (bx >= 0 && by >= 0 && by < (int32_t)a.size() && bx < (int32_t)a[0].size()) {
        EXPECT_EQ(a[(size_t)by][(size_t)bx], '.') << name << ": the end point is not set";
    }
}

TEST(Emtex, LinesBetweenReferencePoints) {
    const int32_t W = 96, H = 48;
    const struct {
        const char* name;
        int32_t breite;  // em:linewidth in pixels at 300 dpi (0: no command)
        int32_t ax, ay, bx, by;
    } cases[] = {
        {"thin horizontal", 0, 10, 20, 50, 20},
        {"thin vertical upwards", 0, 30, 40, 30, 5},
        {"thin diagonal", 0, 3, 3, 40, 17},
        {"thin steep to the left", 0, 60, 2, 41, 45},
        {"thin beyond every edge", 0, -30, -10, 150, 70},
        {"thin across the last column", 0, 0, 10, 96, 10},
        {"width 8 horizontal", 8, 20, 20, 70, 20},
        {"width 3 vertical", 3, 40, 5, 40, 40},
        {"width 5 diagonal", 5, 10, 8, 80, 40},
        {"width 8 cut at the edges", 8, -20, 44, 120, 2},
        {"width 4 a single point", 4, 30, 30, 30, 30},
        {"width 12 huge coordinates", 12, 10, 10, 10 + (1 << 27), 10 + (1 << 26)},
    };
    for (const auto& c : cases) {
        RenderDoc r;
        SEITE* s = r.seite(0, W, H);
        if (c.breite > 0) {
            // n pixels at 300 dpi: n/300 in, written with four decimals, rounded up a little
            char t[64];
            std::snprintf(t, sizeof t, "em:linewidth %d.%04din", (c.breite * 10000 + 50) / 300 / 10000,
                          (c.breite * 10000 + 50) / 300 % 10000 + 1);
            special(r, s, t);
            ASSERT_EQ(r.doc->emtex.width, c.breite) << c.name << " " << t;
        }
        an(r, c.ax, c.ay);
        special(r, s, "em:moveto");
        an(r, c.bx, c.by);
        special(r, s, "em:lineto");
        EXPECT_EQ(r.doc->emtex.rx, c.bx) << c.name;
        EXPECT_EQ(r.doc->emtex.ry, c.by) << c.name;
        if (c.breite <= 1)
            duenn_pruefen(seiten_art(s), c.ax, c.ay, c.bx, c.by, c.name);
        else
            gleich(seiten_art(s), breite_linie(W, H, c.ax, c.ay, c.bx, c.by, c.breite), c.name);
    }
}

TEST(Emtex, WidthsExactly) {
    // A horizontal line of width w covers w rows, a vertical one w columns.
    for (int32_t w = 2; w <= 9; ++w) {
        RenderDoc r;
        SEITE* s = r.seite(0, 64, 32);
        em_linie(s, 10, 24, 40, 24, w);
        em_linie(s, 56, 2, 56, 18, w);
        Art a = seiten_art(s);
        int32_t zeilen = 0, spalten = 0;
        for (int32_t y = 0; y < 32; ++y) zeilen += a[(size_t)y][30] == '#';
        for (int32_t x = 46; x < 64; ++x) spalten += a[10][(size_t)x] == '#';
        EXPECT_EQ(zeilen, w) << "width " << w;
        EXPECT_EQ(spalten, w) << "width " << w;
    }
}

TEST(Emtex, NumberedPointsAndWidths) {
    RenderDoc r;
    SEITE* s = r.seite(0, 96, 48);
    special(r, s, "em:linewidth 1pt");
    EXPECT_EQ(r.doc->emtex.width, 4);  // 414 hundredths, truncated
    an(r, 10, 12);
    special(r, s, "em:point 1");
    an(r, 70, 30);
    special(r, s, "em:point 2");
    an(r, 5, 5);
    special(r, s, "em:point 127");
    EXPECT_EQ(r.doc->emtex.points[254], 5);
    plat_clear_captured();
    special(r, s, "em:point 128");
    EXPECT_EQ(captured_texts(), std::vector<std::string>{"Zuviele Punkte in EmTeX-Grafik!"});

    // line i,j with the current width; with end types and a width of its own
    special(r, s, "em:line 1,2");
    gleich(seiten_art(s), breite_linie(96, 48, 10, 12, 70, 30, 4), "line 1,2");
    RenderDoc r2;
    SEITE* s2 = r2.seite(0, 96, 48);
    an(r2, 10, 12);
    special(r2, s2, "em:point 1");
    an(r2, 70, 30);
    special(r2, s2, "em:point 2");
    special(r2, s2, "em:line 1h,2v,2pt");
    gleich(seiten_art(s2), breite_linie(96, 48, 10, 12, 70, 30, 8), "line 1h,2v,2pt");
    EXPECT_EQ(r2.doc->emtex.width, 0) << "a line's own width leaves the current one";
    // outside 0 .. 127 nothing is drawn
    RenderDoc r3;
    SEITE* s3 = r3.seite(0, 96, 48);
    special(r3, s3, "em:line 1,200");
    special(r3, s3, "em:line -1,2");
    EXPECT_EQ(tinte(s3), 0);
}

TEST(Emtex, TheDrawingBelongsToOnePage) {
    RenderDoc r;
    SEITE* s = r.seite(0, 64, 32);
    special(r, s, "em:message erste");
    special(r, s, "em:message Zweite Meldung");
    ASSERT_NE(r.doc->kommentar, nullptr);
    EXPECT_STREQ(r.doc->kommentar, "Zweite Meldung");
    EXPECT_TRUE(r.zeilen().empty()) << "messages open no drawing";
    EXPECT_EQ(r.doc->emtex.dc, 0u);

    an(r, 20, 10);
    special(r, s, "em:moveto");
    emtex_seitenende(r.doc);
    // A new page: its drawing starts with the pen at the strip's origin;
    // the last point stays.
    SEITE* s2 = r.seite(1, 64, 32);
    an(r, 30, 0);
    special(r, s2, "em:lineto");
    duenn_pruefen(seiten_art(s2), 0, 0, 30, 0, "lineto on a new page");
    EXPECT_EQ(tinte(s), 0);
    std::vector<std::string> z = r.zeilen();
    EXPECT_EQ(z, (std::vector<std::string>{"Special-Grafik initialisiert!", "Special-Grafik initialisiert!"}));
}

TEST(Emtex, CoordinatesAreTheStrips) {
    RenderDoc r;
    SEITE* s = r.seite(0, 64, 32);
    s->x = 100;
    s->y = 200;
    an(r, 110, 210);
    special(r, s, "em:moveto");
    an(r, 150, 210);
    special(r, s, "em:lineto");
    duenn_pruefen(seiten_art(s), 10, 10, 50, 10, "strip");
}

}  // namespace
