// The user's remembered state: its lines read back as written, bad lines
// left out, the list of the last documents.
#include <gtest/gtest.h>

#include <string>

#include "config/user_state.h"

namespace {

// Starts from a default NUTZER_STAND and drops the return value of stand_lesen, so a test sees a
// rejected line only as a field still at its default.
NUTZER_STAND gelesen(const std::string& text) {
    NUTZER_STAND s;
    stand_lesen(text.data(), text.size(), &s);
    return s;
}

TEST(UserState, WrittenWithCrLfAndReadBack) {
    NUTZER_STAND s;
    s.zoom = 3;
    s.x = -4;
    s.y = 20;
    s.breite = 800;
    s.hoehe = 600;
    s.maximiert = true;
    s.ordner = "C:\\Users\\Ivan\\Texte";
    zuletzt_geoeffnet(&s, "C:\\a=b.dvi");
    zuletzt_geoeffnet(&s, "D:\\zwei.dvi");
    std::string text = stand_text(s);
    // The document opened last becomes Datei1. The path with its own equals sign must survive the
    // reading below, so a key ends at the first one.
    EXPECT_EQ(text,
              "Zoom=3\r\nRahmen=-4,20,800,600,1\r\nOrdner=C:\\Users\\Ivan\\Texte\r\n"
              "Datei1=D:\\zwei.dvi\r\nDatei2=C:\\a=b.dvi\r\n");
    NUTZER_STAND z = gelesen(text);
    // Writing the state again compares every written field at once.
    EXPECT_EQ(stand_text(z), text);
    EXPECT_EQ(gelesen("Zoom=2\nDatei1=x.dvi").zuletzt[0], "x.dvi");  // LF only, no last line end
    // A default state writes no lines at all, so zoom 0 and width 0 stand for nothing remembered.
    EXPECT_EQ(stand_text(NUTZER_STAND{}), "");
    NUTZER_STAND leer;
    EXPECT_EQ(stand_lesen("", 0, &leer), 0);
}

TEST(UserState, BadLinesAreLeftOut) {
    // Zoom is accepted up to 31, and a frame needs exactly five numbers, the last 0 or 1. A lone
    // Datei2 still gives a count of 1.
    struct {
        const char* text;
        int32_t zoom, breite;
        int anzahl;
    } faelle[] = {
        {"Zoom=0\r\n", 0, 0, 0},
        {"Zoom=32\r\n", 0, 0, 0},
        {"Zoom=2x\r\n", 0, 0, 0},
        {"Zoom=99999999999\r\n", 0, 0, 0},
        {"Zoom=31\r\n", 31, 0, 0},
        {"Rahmen=1,2,3\r\n", 0, 0, 0},
        {"Rahmen=1,2,3,4,5,6\r\n", 0, 0, 0},
        {"Rahmen=1,2,0,4,0\r\n", 0, 0, 0},
        {"Rahmen=1,2,300,400,2\r\n", 0, 0, 0},
        {"Rahmen=1,2,300,400,0\r\n", 0, 300, 0},
        {"Datei0=a\r\nDatei9=b\r\nDatei1=\r\nDateiX=c\r\n", 0, 0, 0},
        {"Unbekannt=1\r\nohne Gleichheitszeichen\r\nDatei2=a\r\n", 0, 0, 1},
    };
    for (const auto& f : faelle) {
        NUTZER_STAND s = gelesen(f.text);
        EXPECT_EQ(s.zoom, f.zoom) << f.text;
        EXPECT_EQ(s.breite, f.breite) << f.text;
        EXPECT_EQ(s.anzahl, f.anzahl) << f.text;
    }
}

TEST(UserState, TheLastEightDocumentsNewestFirstEachOnce) {
    NUTZER_STAND s;
    // Ten openings into eight places push out d1 and d2, leaving d10 at index 0 and d3 at index 7.
    for (int i = 1; i <= 10; ++i) zuletzt_geoeffnet(&s, "C:\\d" + std::to_string(i) + ".dvi");
    ASSERT_EQ(s.anzahl, ZULETZT_ANZAHL);
    EXPECT_EQ(s.zuletzt[0], "C:\\d10.dvi");
    EXPECT_EQ(s.zuletzt[7], "C:\\d3.dvi");
    // The match ignores case and the new spelling replaces the old. d5 leaves index 5 for the
    // front, d10 to d6 move down one, and d4 and d3 stay put.
    zuletzt_geoeffnet(&s, "c:\\D5.DVI");  // the same file, spelt otherwise
    EXPECT_EQ(s.anzahl, ZULETZT_ANZAHL);
    EXPECT_EQ(s.zuletzt[0], "c:\\D5.DVI");
    EXPECT_EQ(s.zuletzt[1], "C:\\d10.dvi");
    EXPECT_EQ(s.zuletzt[7], "C:\\d3.dvi");
    for (int i = 0; i < s.anzahl; ++i)
        for (int j = i + 1; j < s.anzahl; ++j) EXPECT_NE(s.zuletzt[i], s.zuletzt[j]);
    // An empty path leaves the front entry in place.
    zuletzt_geoeffnet(&s, "");
    EXPECT_EQ(s.zuletzt[0], "c:\\D5.DVI");
}

}  // namespace
