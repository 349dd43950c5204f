// Opening a document whose fonts are not found: in the viewer every text
// comes in a box at most once, the missing fonts in one box of their own,
// and the protocol says how often each text came; the status line names
// what the page lacks, also when no box is shown at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/dispatcher.h"
#include "engine/document.h"
#include "engine/pages.h"
#include "fonts/missing.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tools/display_headless.h"

namespace {

const int ZEICHEN = 40;  // characters on the page, none of them known

std::string tos(std::string p) {
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// Two fonts that exist nowhere, the second at magstep 1; every character
// of the page is set in the first.
std::vector<uint8_t> ohne_fonts_dvi(const char* zweiter = "woanders", int zeichen = ZEICHEN) {
    DviWriter w;
    w.pre();
    w.bop(1);
    w.fnt_def(0, 0, 655360, 655360, "nirgends");
    w.fnt_def(1, 0, 786432, 655360, zweiter);
    w.fnt(0);
    for (int i = 0; i < zeichen; ++i) w.set_char('A' + i % 26);
    w.eop();
    return w.finish();
}

std::vector<std::string> zeilen(const std::string& datei) {
    std::vector<std::string> out;
    FHANDLE h = Fopen(datei.c_str(), 0);
    if (h == INVALID_FHANDLE) return out;
    std::string alles;
    char buf[4096];
    int32_t n;
    while ((n = Fread(h, sizeof buf, buf)) > 0) alles.append(buf, static_cast<size_t>(n));
    Fclose(h);
    size_t a = 0;
    for (size_t e; (e = alles.find("\r\n", a)) != std::string::npos; a = e + 2) out.push_back(alles.substr(a, e - a));
    return out;
}

class BoxSummaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_reset();
        leer = temp_dir() + "/boxen_leer";
        std::error_code ec;
        std::filesystem::remove_all(leer, ec);
        std::filesystem::create_directories(leer, ec);
        setze_text(FONTPATH1, sizeof FONTPATH1, leer.c_str());
        setze_text(FONTPATH2, sizeof FONTPATH2, "");
        setze_text(MISSING, sizeof MISSING, (temp_dir() + "/boxen_missing.fnt").c_str());
        setze_text(FONT_MAKER, sizeof FONT_MAKER, "");
        PROTOKOLL_DATEI = 1;
        plat_capture_boxes(1, 0);
        plat_clear_captured();
        headless_forget_docs();
        dvi = write_temp_file(ohne_fonts_dvi(), "boxen.dvi");
    }
    void TearDown() override {
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        if (miss) close_miss();
        boxen_einmal(0);
        plat_capture_boxes(0, 0);
        plat_clear_captured();
        settings_reset();
    }
    void oeffne(std::string optionen) {
        std::string cmd = optionen + "\"" + dvi + "\"";
        std::vector<char> text(cmd.begin(), cmd.end());
        text.push_back(0);
        process_cmd(1, text.data(), 77);
    }
    std::map<std::string, int> boxen() {
        std::map<std::string, int> n;
        for (int i = 0; i < plat_captured_count(); ++i) n[plat_captured_box(i)->text]++;
        return n;
    }
    std::vector<std::string> protokoll() {
        for (int i = 0; i < headless_doc_count(); i++) FreeDoc(headless_doc(i));
        headless_forget_docs();
        return zeilen(dvi.substr(0, dvi.size() - 4) + ".prt");
    }
    std::string leer, dvi;
};

// With the missing-font file at hand, the question whether to go on names
// the fonts; without it (no question then) a box at the end does.
TEST_F(BoxSummaryTest, OneBoxPerTextAndOneForTheMissingFonts) {
    struct Fall {
        const char* name;
        bool missing_datei;
        const char* kopf;
    };
    const Fall faelle[] = {
        {"frage", true, "Es fehlen Zeichensätze! Treiber abbrechen?\n\n"},
        {"kasten", false, "Es fehlen Zeichensätze:\n"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        if (!c.missing_datei) setze_text(MISSING, sizeof MISSING, (leer + "/gibt/es/nicht.fnt").c_str());
        plat_clear_captured();
        boxen_einmal(1);
        oeffne("");
        std::map<std::string, int> n = boxen();
        for (const auto& b : n) EXPECT_EQ(b.second, 1) << b.first;
        EXPECT_EQ(n["Unbekannter Buchstabe!"], 1);
        EXPECT_EQ(n["Keinen Ersatzzeichensatz gefunden!"], 1);
        EXPECT_EQ(n["Kann die Missingdatei nicht anlegen!"], c.missing_datei ? 0 : 1);
        // The resolutions: the default 101 dpi, and magstep 1 of it.
        std::string fonts = std::string(c.kopf) + "nirgends (101 dpi)\nwoanders (121 dpi)\n\nGesucht in:\n" + tos(leer) + "\\res101.";
        int nennen = 0;
        for (const auto& b : n) nennen += b.first.find("nirgends") != std::string::npos;
        EXPECT_EQ(nennen, 1) << "one box names the missing fonts";
        EXPECT_EQ(n.count(fonts), 1u) << "no box names the missing fonts as expected";

        std::vector<std::string> p = protokoll();
        auto hat = [&](const std::string& z) { return std::find(p.begin(), p.end(), z) != p.end(); };
        EXPECT_TRUE(hat("Unbekannter Buchstabe! (" + std::to_string(ZEICHEN) + " mal)"));
        // Each time the text came it stands as a line of its own too.
        long ersatz = std::count(p.begin(), p.end(), std::string("Keinen Ersatzzeichensatz gefunden!"));
        EXPECT_GE(ersatz, 2);
        EXPECT_TRUE(hat("Keinen Ersatzzeichensatz gefunden! (" + std::to_string(ersatz) + " mal)"));
        EXPECT_TRUE(hat("Es fehlen Zeichensätze: nirgends (101 dpi), woanders (121 dpi)"));
        // A text that came once has no count.
        for (const std::string& z : p) EXPECT_EQ(z.find(" (1 mal)"), std::string::npos) << z;

        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.back(), "Seite 1 von 1 - es fehlen Zeichensätze, " + std::to_string(ZEICHEN) + " unbekannte Buchstaben!");
    }
}

// One font missing at two sizes is named with each resolution, in the
// box and in the protocol.
TEST_F(BoxSummaryTest, OneFontAtTwoResolutionsIsNamedWithBoth) {
    dvi = write_temp_file(ohne_fonts_dvi("nirgends"), "boxen_zwei.dvi");
    setze_text(MISSING, sizeof MISSING, (leer + "/gibt/es/nicht.fnt").c_str());
    boxen_einmal(1);
    oeffne("");
    std::map<std::string, int> n = boxen();
    std::string fonts = "Es fehlen Zeichensätze:\nnirgends (101 dpi)\nnirgends (121 dpi)\n\nGesucht in:\n" + tos(leer) + "\\res101.";
    EXPECT_EQ(n.count(fonts), 1u) << "no box names both resolutions";
    std::vector<std::string> p = protokoll();
    EXPECT_EQ(std::count(p.begin(), p.end(), std::string("Es fehlen Zeichensätze: nirgends (101 dpi), nirgends (121 dpi)")), 1);
}

// A text that came once stands once, without a count: one unknown
// character, its line, and no "(1 mal)".
TEST_F(BoxSummaryTest, ATextShownOnceHasNoCount) {
    dvi = write_temp_file(ohne_fonts_dvi("woanders", 1), "boxen_eins.dvi");
    boxen_einmal(1);
    oeffne("");
    EXPECT_EQ(boxen()["Unbekannter Buchstabe!"], 1);
    std::vector<std::string> p = protokoll();
    ASSERT_FALSE(p.empty());
    for (const std::string& z : p) {
        EXPECT_EQ(z.find(" (1 mal)"), std::string::npos) << z;
        EXPECT_NE(z.rfind("Unbekannter Buchstabe! (", 0), 0u) << z;
    }
    EXPECT_EQ(p.back(), "Seite 1 von 1 - es fehlen Zeichensätze, 1 unbekannte Buchstaben!");
}

// -q: no box at all, and still the status line says what the page lacks.
TEST_F(BoxSummaryTest, WithoutBoxesTheStatusLineSaysIt) {
    boxen_einmal(1);
    oeffne("-q ");
    EXPECT_EQ(plat_captured_count(), 0);
    ASSERT_EQ(headless_doc_count(), 1);
    ASSERT_NE(headless_doc(0)->info, nullptr);
    EXPECT_EQ(std::string(headless_doc(0)->info),
              "Seite 1 von 1 - es fehlen Zeichensätze, " + std::to_string(ZEICHEN) + " unbekannte Buchstaben!");
}

// The command-line tools keep a box for every message, as before.
TEST_F(BoxSummaryTest, ToolsSeeEveryBox) {
    oeffne("");
    EXPECT_EQ(boxen()["Unbekannter Buchstabe!"], ZEICHEN);
}

// The status line names the page shown, also one shown again from memory,
// and never keeps what another page's reading said.
TEST_F(BoxSummaryTest, TheStatusLineNamesThePageShown) {
    boxen_einmal(1);
    std::string drei = write_temp_file(simple_dvi(3), "boxen_drei.dvi");
    std::vector<char> text(drei.begin(), drei.end());
    text.push_back(0);
    process_cmd(1, text.data(), 77);
    ASSERT_EQ(headless_doc_count(), 1);
    DVI_DOC* doc = headless_doc(0);
    ASSERT_NE(doc->info, nullptr);
    // The fonts of the file are not in the empty folder: said after the page.
    auto zeile = [](int32_t n) { return "Seite " + std::to_string(n) + " von 3 - es fehlen Zeichensätze!"; };
    EXPECT_EQ(std::string(doc->info), zeile(1));
    const int32_t folge[] = {2, 1, 2, 0};  // page 3 read, then 2, then 3 from memory
    for (int32_t i : folge) {
        ASSERT_EQ(read_page(doc, i), 0);
        EXPECT_EQ(std::string(doc->info), zeile(i + 1));
    }
}

}  // namespace
