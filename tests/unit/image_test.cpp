// Image files into the page: PCX, GEM IMG and BMP files written from ASCII
// art, placed at the reference point, clipped, scaled, and the damaged
// files that must end with a message. The expected page is the art laid
// onto a blank page by the placement rule, written here afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "platform/platform.h"
#include "render/image.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/image_files.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

// Size of the page a Platzierung holds and of the blank page gelegt starts from; the two must
// agree, since whole pages are compared. The tables count on it: an image at x 81 misses the page,
// and art laid at (200, 200) stands for a blank one.
const int32_t W = 80, H = 48;

// The art at (x, y), each art pixel hnum/hden page pixels wide and
// vnum/vden high (num/den both ways unless given), cut at the page; the
// last column is part of the page for images.
Art gelegt(const Art& art, int32_t x, int32_t y, int32_t num = 1, int32_t den = 1, int32_t vnum = 0,
           int32_t vden = 0) {
    // With vnum 0 the horizontal pair holds down the page too, and a vden given alone is replaced.
    if (vnum == 0) vnum = num, vden = den;
    Art a((size_t)H, std::string((size_t)W, '.'));
    // Cut to whole pixels: 21 x 13 at 1/2 becomes 10 x 6. The first row gives the width, so the
    // art must not be empty.
    int32_t w = (int32_t)art[0].size() * num / den, h = (int32_t)art.size() * vnum / vden;
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            int32_t px = x + c, py = y + r;
            // Must precede the casts below, which would turn a negative px or py into a huge
            // index.
            if (px < 0 || py < 0 || px >= W || py >= H) continue;
            // Each page pixel looks up its source, so enlarging leaves no holes: at 2/1 columns 0
            // and 1 both take art column 0, at 1/2 column 3 takes art column 6. As c < w, the
            // index stays inside the row.
            if (art[(size_t)(r * vden / vnum)][(size_t)(c * den / num)] == '#') a[(size_t)py][(size_t)px] = '#';
        }
    return a;
}

// One image on a fresh page. The table tests build it first, then change settings or resolution,
// then call setze, so that the changes are in force while the file is read.
struct Platzierung {
    RenderDoc r;
    SEITE* s;
    // Neither 0 nor 1, the results the tests look for, so a passing check shows that setze has
    // run.
    int16_t ergebnis = -1;
    Platzierung() { s = r.seite(0, W, H); }
    void setze(const std::vector<uint8_t>& datei, int32_t x, int32_t y, int32_t scaled = 1000, int16_t hoch = 0) {
        std::string pfad = write_temp_file(datei, "bild.dat");
        r.doc->i_cur_h = x;
        r.doc->i_cur_v = y;
        // hoch 1 takes the point as the image's bottom-left corner: 13 rows at y 40 start in row
        // 27.
        ergebnis = set_img_datei(r.doc, s, scaled, pfad.c_str(), hoch);
    }
};

TEST(Bild, PlacedClippedAndScaled) {
    Art art = muster_art(21, 13);
    BmpOptionen von_oben, eins_tinte;
    von_oben.von_oben = true;
    eins_tinte.eins_ist_tinte = true;
    PcxOptionen ueber, lang;
    ueber.runs_over_rows = true;
    lang.mehr_bytes = 3;
    ImgOptionen glatt;
    glatt.muster = glatt.wiederholen = false;
    const struct {
        const char* name;
        std::vector<uint8_t> datei;
        std::function<void()> settings;
        int32_t x, y, scaled;
        int16_t hoch;
        // An emTeX resolution of 150 doubles the image and 600 halves it: 21 x 13 becomes 10 x 6,
        // of which eight columns remain at x = -2. A scaled of 2000 must leave a PCX file at its
        // own size.
        Art soll;
    } cases[] = {
        {"PCX at an odd x", pcx_datei(art), [] {}, 13, 5, 1000, 0, gelegt(art, 13, 5)},
        {"PCX, runs over row ends", pcx_datei(art, ueber), [] {}, 13, 5, 1000, 0, gelegt(art, 13, 5)},
        {"PCX, encoded rows longer than the image's", pcx_datei(art, lang), [] {}, 13, 5, 1000, 0, gelegt(art, 13, 5)},
        {"PCX with first byte CD", [&] { PcxOptionen o; o.id = 0xCD; return pcx_datei(art, o); }(), [] {}, 8, 0, 1000, 0,
         gelegt(art, 8, 0)},
        {"IMG with pattern and line repeats", img_datei(art), [] {}, 3, 7, 1000, 0, gelegt(art, 3, 7)},
        {"IMG with solid runs and bit strings only", img_datei(art, glatt), [] {}, 3, 7, 1000, 0, gelegt(art, 3, 7)},
        {"BMP bottom up", bmp_datei(art), [] {}, 30, 9, 1000, 0, gelegt(art, 30, 9)},
        {"BMP top down", bmp_datei(art, von_oben), [] {}, 30, 9, 1000, 0, gelegt(art, 30, 9)},
        {"BMP palette with index 1 black", bmp_datei(art, eins_tinte), [] {}, 30, 9, 1000, 0, gelegt(art, 30, 9)},
        {"bottom-left corner at the point", pcx_datei(art), [] {}, 13, 40, 1000, 1, gelegt(art, 13, 40 - 13)},
        {"top-left corner left of and above the page", img_datei(art), [] {}, -7, -4, 1000, 0, gelegt(art, -7, -4)},
        {"beyond the right and bottom edges", bmp_datei(art), [] {}, 70, 40, 1000, 0, gelegt(art, 70, 40)},
        {"entirely outside", pcx_datei(art), [] {}, 81, 0, 1000, 0, gelegt(art, 81, 0)},
        {"entirely above", pcx_datei(art), [] {}, 0, -14, 1000, 0, gelegt(art, 0, -14)},
        {"PCX scaled up by the emTeX resolution", pcx_datei(art), [] { SKAL_EMTEX = 1, EM_X = 150, EM_Y = 150; }, 5, 3, 1000,
         0, gelegt(art, 5, 3, 2)},
        {"BMP scaled down, cut at the left", bmp_datei(art), [] { SKAL_EMTEX = 1, EM_X = 600, EM_Y = 600; }, -2, 3, 1000, 0,
         gelegt(art, -2, 3, 1, 2)},
        {"PCX ignores scaled", pcx_datei(art), [] {}, 5, 3, 2000, 0, gelegt(art, 5, 3)},
        {"PCX with the emTeX resolution equal to the page's", pcx_datei(art), [] { SKAL_EMTEX = 1; }, 5, 3, 1000, 0,
         gelegt(art, 5, 3)},
        {"SHOW_IMG off", pcx_datei(art), [] { SHOW_IMG = 0; }, 5, 3, 1000, 0, gelegt(art, 200, 200)},
        {"emTeX resolution 0", pcx_datei(art), [] { SKAL_EMTEX = 1, EM_X = 0; }, 5, 3, 1000, 0, gelegt(art, 200, 200)},
    };
    for (const auto& c : cases) {
        Platzierung p;
        c.settings();
        p.setze(c.datei, c.x, c.y, c.scaled, c.hoch);
        // 1 also stands for an image that was not drawn, be it outside the page, with SHOW_IMG off
        // or with an emTeX resolution of 0; the page comparison tells these apart.
        EXPECT_EQ(p.ergebnis, 1) << c.name;
        EXPECT_EQ(seiten_art(p.s), c.soll) << c.name;
    }
}

// Pixels that are not square: the image's resolution differs across and
// down (the emTeX resolution, an IMG file's pixel width and height), or
// the page's does. Each axis is scaled by its own pair.
TEST(Bild, NonSquarePixels) {
    Art art = muster_art(13, 9);
    ImgOptionen breit;
    // An inch has 25400 micrometres: 25400 / 169 = 150.3 and 25400 / 85 = 298.8, so the art is
    // doubled across and keeps its height.
    breit.mikrometer = 169;  // 150 dpi across,
    breit.mikrometer_v = 85;  // 299 dpi (as 300) down
    const struct {
        const char* name;
        std::vector<uint8_t> datei;
        int32_t em_x, em_y;    // the emTeX resolution, 0: not used
        int32_t h_dpi, v_dpi;  // the page's
        // Expected scale, the page's dpi over the image's: 600 x 150 on a 300 dpi page gives 1/2
        // across and 2/1 down. Without an emTeX resolution a PCX or BMP file is laid down pixel
        // for pixel, so both pairs are 1/1 even on a page of 300 x 150.
        int32_t hnum, hden, vnum, vden;
    } cases[] = {
        {"PCX at 150 x 300 dpi", pcx_datei(art), 150, 300, 300, 300, 2, 1, 1, 1},
        {"BMP at 300 x 100 dpi", bmp_datei(art), 300, 100, 300, 300, 1, 1, 3, 1},
        {"PCX at 600 x 150 dpi", pcx_datei(art), 600, 150, 300, 300, 1, 2, 2, 1},
        {"IMG with wide pixels", img_datei(art, breit), 0, 0, 300, 300, 2, 1, 1, 1},
        {"PCX on a page of 300 x 150 dpi", pcx_datei(art), 150, 150, 300, 150, 2, 1, 1, 1},
        {"BMP on a page of 150 x 300 dpi", bmp_datei(art), 300, 300, 150, 300, 1, 2, 1, 1},
        {"PCX at the resolution of a page of 300 x 150 dpi", pcx_datei(art), 0, 0, 300, 150, 1, 1, 1, 1},
        {"BMP at the resolution of a page of 150 x 300 dpi", bmp_datei(art), 0, 0, 150, 300, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        Platzierung p;
        p.r.doc->h_dpi = c.h_dpi;
        p.r.doc->v_dpi = c.v_dpi;
        if (c.em_x) SKAL_EMTEX = 1, EM_X = c.em_x, EM_Y = c.em_y;
        p.setze(c.datei, 3, 2);
        EXPECT_EQ(p.ergebnis, 1) << c.name;
        EXPECT_EQ(seiten_art(p.s), gelegt(art, 3, 2, c.hnum, c.hden, c.vnum, c.vden)) << c.name;
    }
}

TEST(Bild, ImgResolutionFromThePixelSize) {
    // The size alone is checked. The ink box can stand for it because the pattern has ink in its
    // last column and its last row.
    Art art = muster_art(10, 6);
    const struct {
        uint16_t mikrometer;
        int32_t scaled;
        // The art's size times 300 over the image's dpi, cut to whole pixels: 25400 / 80 = 317.5
        // dpi turns 10 columns into 9.4, so 9, and 6 rows into 5.7, so 5. scaled 2000 halves the
        // dpi and so doubles the size.
        int32_t weite, hoehe;  // ink box
    } cases[] = {
        {85, 1000, 10, 6},    // 299 dpi counts as 300: unscaled
        {84, 1000, 10, 6},    // 302 dpi
        {80, 1000, 9, 5},     // 318 dpi: smaller
        {85, 2000, 20, 12},   // 149 dpi: twice as large
        {169, 1000, 20, 12},  // 150 dpi
        {0, 1000, 0, 0},      // a pixel size of 0: not drawn
        {85, 0, 0, 0},        // nor a magnification of 0
    };
    for (const auto& c : cases) {
        Platzierung p;
        ImgOptionen o;
        o.mikrometer = c.mikrometer;
        p.setze(img_datei(art, o), 4, 4, c.scaled);
        EXPECT_EQ(p.ergebnis, 1);
        Art a = seiten_art(p.s);
        int32_t re = -1, u = -1;
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x)
                if (a[(size_t)y][(size_t)x] == '#') {
                    re = std::max(re, x);
                    u = std::max(u, y);
                }
        // The image starts at 4, so ink up to column 13 means 13 - 4 + 1 = 10 columns. A blank
        // page leaves re at -1 and counts as 0.
        EXPECT_EQ(re < 0 ? 0 : re - 4 + 1, c.weite) << c.mikrometer << " um, scaled " << c.scaled;
        EXPECT_EQ(u < 0 ? 0 : u - 4 + 1, c.hoehe) << c.mikrometer << " um, scaled " << c.scaled;
    }
}

// Damaged and refused files: the message, no pixel, no read outside the
// file's data (the sanitizer build watches).
TEST(Bild, DamagedFilesEndWithTheirMessage) {
    Art art = muster_art(21, 13);
    const std::string FEHLER = "Fehler beim Bild lesen!", MONO = "Nur monochrome Bilder unterstützt!",
                      SPEICHER = "Zu wenig Speicher um Bild zu laden!", ZU_GROSS = "Bild zu groß! (Mehr als 64 MB)";
    // Overwrites bytes in a copy: the base files stay whole for the other rows, and the fields
    // behind keep their offsets. The bytes must fit inside v, since the index is not checked.
    auto geaendert = [](std::vector<uint8_t> v, size_t at, std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) v[at + i] = bytes[i];
        return v;
    };
    // Offsets patched below: in PCX 8 is the last column and row, so FF FF means 65535 + 1 = 65536
    // columns and FE FF 65535; in IMG 2 is the header length and 12 the size; in BMP 10 is the
    // data offset (00 10 00 00 is 4096), 18 the size and 34 the byte count of the image (00 00 01
    // 00 is 65536).
    std::vector<uint8_t> pcx = pcx_datei(art), img = img_datei(art), bmp = bmp_datei(art);
    ImgOptionen vier;
    vier.nplanes = 4;
    BmpOptionen acht, rle;
    acht.bits = 8;
    rle.kompression = 1;
    // an IMG line of 3 bytes: 11 scanline runs nested, then a solid run
    std::vector<uint8_t> tief = img_datei(Art{"#...................."});
    tief.resize(16);
    // Each 00 00 FF 02 asks for the line after it twice, but another such record follows, so the
    // runs pile up before any pixels come. The 0x83 at the end, three bytes of FF, would fill the
    // line.
    for (int i = 0; i < 11; ++i) tief.insert(tief.end(), {0x00, 0x00, 0xFF, 0x02});
    tief.push_back(0x83);
    const struct {
        const char* name;
        std::vector<uint8_t> datei;
        int16_t ergebnis;
        std::vector<std::string> zeilen;  // after "Lese Bitmapdatei: "
        std::vector<std::string> boxen;
    } cases[] = {
        {"PCX with 8 bits per pixel", [&] { PcxOptionen o; o.bps = 8; return pcx_datei(art, o); }(), 0, {MONO}, {}},
        {"PCX with 3 planes", [&] { PcxOptionen o; o.planes = 3; return pcx_datei(art, o); }(), 0, {MONO}, {}},
        {"PCX header cut short", truncated(pcx, 100), 0, {FEHLER}, {"Dateistruktur defekt! (Daten verändert?)"}},
        {"PCX of 65536 x 65536 pixels is empty", geaendert(pcx, 8, {0xFF, 0xFF, 0xFF, 0xFF}), 1, {}, {}},
        {"PCX of 65535 x 65535 pixels", geaendert(pcx, 8, {0xFE, 0xFF, 0xFE, 0xFF}), 1, {ZU_GROSS}, {ZU_GROSS}},
        {"IMG with 4 planes", img_datei(art, vier), 0, {MONO}, {}},
        {"IMG with header length 0", geaendert(img, 2, {0, 0}), 0, {FEHLER}, {"Dateistruktur defekt! (Daten verändert?)"}},
        {"IMG of 65535 x 65535 pixels", geaendert(img, 12, {0xFF, 0xFF, 0xFF, 0xFF}), 1, {ZU_GROSS}, {ZU_GROSS}},
        {"IMG with scanline runs nested too deeply", tief, 1, {}, {"Dateistruktur defekt! (Daten verändert?)"}},
        {"empty file goes to the IMG reader", {}, 0, {FEHLER}, {"Dateistruktur defekt! (Daten verändert?)"}},
        {"BMP with 8 bits per pixel", bmp_datei(art, acht), 0, {MONO}, {}},
        {"BMP compressed", bmp_datei(art, rle), 0, {MONO}, {}},
        {"BMP not BM", geaendert(bmp, 1, {'A'}), 0, {FEHLER}, {"Dateistruktur defekt! (Daten verändert?)"}},
        {"BMP data offset past the file", geaendert(bmp, 10, {0x00, 0x10, 0, 0}), 0, {FEHLER},
         {"Dateistruktur defekt! (Daten verändert?)"}},
        {"BMP image size past the file", geaendert(bmp, 34, {0x00, 0x00, 0x01, 0}), 0, {FEHLER},
         {"Dateistruktur defekt! (Daten verändert?)"}},
        {"BMP of 65535 x 65535 pixels", geaendert(bmp, 18, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0}), 0, {FEHLER},
         {"Dateistruktur defekt! (Daten verändert?)"}},
        {"BMP rows cut short", truncated(bmp, bmp.size() - 1), 0, {FEHLER}, {"Dateistruktur defekt! (Daten verändert?)"}},
    };
    for (const auto& c : cases) {
        Platzierung p;
        plat_clear_captured();
        p.setze(c.datei, 2, 2);
        EXPECT_EQ(p.ergebnis, c.ergebnis) << c.name;
        std::vector<std::string> z = p.r.zeilen();
        // z[0] and erase need a line to be there. The first line is checked by its start and taken
        // off, so that the rest can be compared with the table as a whole.
        ASSERT_FALSE(z.empty()) << c.name;
        EXPECT_EQ(z[0].rfind("Lese Bitmapdatei: ", 0), 0u) << c.name;
        z.erase(z.begin());
        EXPECT_EQ(z, c.zeilen) << c.name;
        EXPECT_EQ(captured_texts(), c.boxen) << c.name;
        // Only a refused file is held to a blank page; with result 1 the pixels are left open
        // here.
        if (c.ergebnis == 0) {
            EXPECT_EQ(tinte(p.s), 0) << c.name;
        }
    }
}

// Cut at every length: each reader ends with a result and at most a
// message; nothing is read beyond the file (the sanitizer build watches).
TEST(Bild, TruncatedAtEveryLength) {
    Art art = muster_art(37, 9);
    for (const auto& datei : {pcx_datei(art), img_datei(art), bmp_datei(art)}) {
        for (size_t n = 0; n <= datei.size(); ++n) {
            Platzierung p;
            p.setze(truncated(datei, n), 1, 1);
            // Fails on the initial -1; whether a cut file gives 0 or 1 depends on where the cut
            // falls and is left open.
            EXPECT_GE(p.ergebnis, 0);
        }
    }
}

TEST(Bild, MissingFile) {
    Platzierung p;
    plat_clear_captured();
    std::string pfad = temp_dir() + "/gibt_es_nicht.pcx";
    // Called directly, because setze would write the file first. The line names the path, the box
    // does not.
    EXPECT_EQ(set_img_datei(p.r.doc, p.s, 1000, pfad.c_str(), 0), 0);
    EXPECT_EQ(p.r.zeilen(), std::vector<std::string>{"Fehler beim Öffnen von Bitmapdatei: " + pfad});
    EXPECT_EQ(captured_texts(), std::vector<std::string>{"Fehler beim Öffnen von Bitmapdatei!"});
}

// The IMG line decoder alone: records as the format defines them.
TEST(Bild, ImgLines) {
    const struct {
        const char* name;
        std::vector<uint8_t> daten;
        // The records in these rows: 0x80 + n is n bytes of FF and a plain n is n bytes of 00; 00
        // n repeats the next patlen bytes n times; 80 n copies n bytes; 00 00 FF n gives the line
        // after it n times. Runs stop at the line's width: nine patterns of two bytes in a line of
        // 3 leave 11 22 11.
        int32_t patlen, bytes, zeilen;
        std::vector<std::vector<uint8_t>> soll;
    } cases[] = {
        {"solid runs", {0x82, 0x01}, 2, 3, 1, {{0xFF, 0xFF, 0x00}}},
        {"pattern run", {0x00, 0x02, 0xA5, 0x5A}, 2, 4, 1, {{0xA5, 0x5A, 0xA5, 0x5A}}},
        {"pattern run past the line end", {0x00, 0x09, 0x11, 0x22}, 2, 3, 1, {{0x11, 0x22, 0x11}}},
        {"bit string", {0x80, 0x02, 0x12, 0x34}, 2, 2, 1, {{0x12, 0x34}}},
        {"bit string past the data", {0x80, 0x05, 0x12}, 2, 3, 1, {{0x12, 0x00, 0x00}}},
        {"scanline run of 3", {0x00, 0x00, 0xFF, 0x03, 0x80, 0x02, 0xC3, 0x3C, 0x81, 0x01}, 2, 2, 4,
         {{0xC3, 0x3C}, {0xC3, 0x3C}, {0xC3, 0x3C}, {0xFF, 0x00}}},
        {"data ends: the rest stays blank", {0x81}, 2, 1, 3, {{0xFF}, {0x00}, {0x00}}},
    };
    for (const auto& c : cases) {
        // Four bytes are set aside for each line, so the bytes of a case must not exceed 4.
        std::vector<uint8_t> bild((size_t)c.zeilen * 4, 0);
        IMG_LESER l = {c.daten.data(), c.daten.data() + c.daten.size(), 0, 0, nullptr, false};
        // One reader serves the lines in order, since the place in the data and a running repeat
        // must carry over: C3 3C stands in the data once and has to fill three lines before 81 01
        // gives the fourth.
        for (int32_t i = 0; i < c.zeilen; ++i) read_img_line(&l, bild.data() + 4 * i, c.patlen, c.bytes);
        for (int32_t i = 0; i < c.zeilen; ++i)
            EXPECT_EQ(std::vector<uint8_t>(bild.begin() + 4 * i, bild.begin() + 4 * i + c.bytes), c.soll[(size_t)i])
                << c.name << ", line " << i;
    }
}

}  // namespace
