// Changed areas of two page bitmaps: the pixels that differ, joined
// across edges and corners, their boxes, merged by the gap between them.
// Pages drawn as text: '#' ink, '.' paper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "render/change_areas.h"

namespace {

// The vector owns the pixels and s.bitmap only points into it, so a Bild must outlive each use of
// its s, and a copy would still point at the first one's bytes.
struct Bild {
    std::vector<uint8_t> bytes;
    SEITE s{};
};

// Packs the drawing one bit per pixel. The first row sets the width for all rows, so no later row
// may be longer.
void male(Bild& b, const std::vector<std::string>& zeilen) {
    int32_t breite = zeilen.empty() ? 0 : (int32_t)zeilen[0].size();
    // Rows are padded to whole 16-bit words: 20 columns give 2 words, a width of 32 and 4 bytes
    // per row; 10 columns give 1 word and a width of 16.
    b.s.wweite = (breite + 15) / 16;
    b.s.weite = 16 * b.s.wweite;
    b.s.hoehe = (int32_t)zeilen.size();
    // Everything starts as paper, including the padding columns, so padding never counts as a
    // difference.
    b.bytes.assign((size_t)(2 * b.s.wweite * b.s.hoehe), 0);
    // The leftmost pixel is the highest bit of its byte: column 18 goes to byte 2 of its row with
    // mask 0x80 >> 2 = 0x20.
    for (size_t y = 0; y < zeilen.size(); ++y)
        for (size_t x = 0; x < zeilen[y].size(); ++x)
            if (zeilen[y][x] == '#') b.bytes[y * (size_t)(2 * b.s.wweite) + x / 8] |= (uint8_t)(0x80u >> (x % 8));
    // Taken only after assign, which may move the vector's storage.
    b.s.bitmap = b.bytes.data();
    b.s.parts = 1;
}

// Writes the areas as "x0,y0-x1,y1", separated by blanks and in the order of e.box, so a case
// fixes the order of the boxes too. No area gives an empty string.
std::string boxen(const std::vector<std::string>& alt, const std::vector<std::string>& neu, int32_t ax, int32_t ay) {
    Bild a, n;
    male(a, alt);
    male(n, neu);
    AENDERUNGEN e;
    EXPECT_EQ(aenderungs_flaechen(nullptr, &a.s, &n.s, ax, ay, &e), 1);
    std::string t;
    for (int32_t i = 0; i < e.zahl; ++i)
        t += (t.empty() ? "" : " ") + std::to_string(e.box[i].x0) + "," + std::to_string(e.box[i].y0) + "-" +
             std::to_string(e.box[i].x1) + "," + std::to_string(e.box[i].y1);
    // Released only once the boxes have been written into the text.
    aenderungen_frei(&e);
    return t;
}

// ax is the gap allowed across, ay the one allowed down. In erwartet both corners belong to the
// box, so a single pixel reads "1,1-1,1".
struct Fall {
    const char* name;
    std::vector<std::string> alt, neu;
    int32_t ax, ay;
    const char* erwartet;
};

const std::vector<std::string> LEER = {"....................", "....................", "....................",
                                       "....................", "...................."};

// Both gaps must hold at once: with 19 across and 2 down, pixels in rows 0 and 4 of the same
// column stay apart. Merging must go on until nothing changes. With gap 3, the pixels (6,0), (0,3)
// and (3,6) show why: the first reaches neither of the others, but those two join to 0,3-3,6,
// which then reaches it and gives 0,0-6,6. The last case has its pixel outside the smaller page in
// both directions; it counts as changed against paper.
const Fall FAELLE[] = {
    {"same pages", LEER, LEER, 0, 0, ""},
    {"ink taken away counts as ink added",
     {"....................", "...##...............", "....................", "....................",
      "...................."},
     LEER, 0, 0, "3,1-4,1"},
    {"corners touch: one area",
     LEER,
     {"....................", ".#..................", "..#.................", "...#................",
      "...................."},
     0, 0, "1,1-3,3"},
    {"corners touch the other way",
     LEER,
     {"....................", "...#................", "..#.................", ".#..................",
      "...................."},
     0, 0, "1,1-3,3"},
    {"a box merged late reaches one looked at before",
     {"................", "................", "................", "................", "................",
      "................", "................"},
     {"......#.........", "................", "................", "#...............", "................",
      "................", "...#............"},
     3, 3, "0,0-6,6"},
    {"ink up to the bitmap's last column",
     {"................", "................"},
     {"..........######", "..............##"},
     0, 0, "10,0-15,1"},
    {"one column between: two areas at gap 0",
     LEER,
     {"....................", ".#.#................", "....................", "....................",
      "...................."},
     0, 0, "1,1-1,1 3,1-3,1"},
    {"gap 2 across merges them",
     LEER,
     {"....................", ".#.#................", "....................", "....................",
      "...................."},
     2, 0, "1,1-3,1"},
    {"gap across does not merge rows far apart",
     LEER,
     {".#..................", "....................", "....................", "....................",
      ".#.................."},
     19, 2, "1,0-1,0 1,4-1,4"},
    {"two boxes within the gap both ways",
     LEER,
     {"...#................", "....................", "....................", "#...................",
      "...................."},
     3, 3, "0,0-3,3"},
    {"a merged box reaches a third one that neither part reached",
     {"....................", "....................", "....................", "....................",
      "....................", "....................", "...................."},
     {"...#................", "....................", "....................", "#...................",
      "....................", "....................", "......#............."},
     3, 3, "0,0-6,6"},
    {"unchanged ink between changed pixels",
     {"....................", ".######.............", "....................", "....................",
      "...................."},
     {"....................", "#######.......#.....", "....................", "....................",
      "...................."},
     0, 0, "0,1-0,1 14,1-14,1"},
    {"a row's run across a byte boundary and the last column",
     LEER,
     {"....................", "......#############.", "...................#", "....................",
      "...................."},
     0, 0, "6,1-19,2"},
    {"pixels beyond the smaller page",
     {"..........", ".........."},
     {"....................", "....................", "..................#."},
     0, 0, "18,2-18,2"},
};

// EXPECT instead of ASSERT lets the remaining cases run after a failure, with the name telling
// which one differed.
TEST(ChangeAreas, BoxesByCase) {
    for (const Fall& f : FAELLE) EXPECT_EQ(boxen(f.alt, f.neu, f.ax, f.ay), f.erwartet) << f.name;
}

// The result is in whole pixels: 101 gives 10. At 5 a tenth is only half a pixel, and the gap is
// still 1, not 0.
TEST(ChangeAreas, GapIsATenthOfAnInch) {
    EXPECT_EQ(aenderungs_abstand(300), 30);
    EXPECT_EQ(aenderungs_abstand(101), 10);
    EXPECT_EQ(aenderungs_abstand(5), 1);
}

}  // namespace
