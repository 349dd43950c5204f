// Source positions and the links between page and source: the parser of
// source specials, the nearest-special rule over a table of clicks, file
// matching, the editor's argument list and the Windows command line, the
// completeness test of a DVI file, and the tables of a document made by
// TeX with -src-specials, checked against dvitype's listing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "config/param_file.h"
#include "core/settings.h"
#include "engine/editor_call.h"
#include "engine/page_bitmap.h"
#include "engine/open_doc.h"
#include "engine/pages.h"
#include "engine/reload.h"
#include "engine/src_scan.h"
#include "engine/src_search.h"
#include "engine/src_table.h"
#include "platform/launch.h"
#include "platform/platform.h"
#include "tests/support/test_doc.h"
#include "tools/display_headless.h"

namespace {

std::string fixture(const std::string& name) { return std::string(BW_BINARY_DIR) + "/fixtures/" + name; }

std::vector<uint8_t> lies(const std::string& pfad) {
    std::vector<uint8_t> b;
    FILE* f = std::fopen(pfad.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back((uint8_t)c);
    std::fclose(f);
    return b;
}

void schreibe(const std::string& pfad, const std::vector<uint8_t>& b, size_t n) {
    FILE* f = std::fopen(pfad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (n) std::fwrite(b.data(), 1, n, f);
    std::fclose(f);
}

TEST(SourceSpecial, ParsedInEachForm) {
    struct Fall {
        const char* text;
        bool ist;
        int32_t zeile;
        const char* datei;
    } faelle[] = {
        {"src:42 kapitel.tex", true, 42, "kapitel.tex"},
        {"SRC:7kap.tex", true, 7, "kap.tex"},             // srcltx without a blank
        {"src:12", true, 12, ""},                          // the file named before
        {"  src: 3  a b.tex  ", true, 3, "a b.tex"},       // blanks around
        {"src:1 /abs/pfad/x.tex", true, 1, "/abs/pfad/x.tex"},
        {"src:x.tex", false, 0, ""},                       // no line
        {"srcx:1 a.tex", false, 0, ""},
        {"em:line 1,2", false, 0, ""},
        {"src", false, 0, ""},
    };
    for (const Fall& f : faelle) {
        int32_t zeile = 0;
        char datei[SRC_NAME] = "?";
        bool ist = src_lesen(f.text, (int32_t)std::strlen(f.text), &zeile, datei, sizeof datei);
        EXPECT_EQ(ist, f.ist) << f.text;
        if (!f.ist || !ist) continue;
        EXPECT_EQ(zeile, f.zeile) << f.text;
        EXPECT_STREQ(datei, f.datei) << f.text;
    }
    // The length counts, not a terminator: the bytes after it are not read.
    int32_t zeile = 0;
    char datei[SRC_NAME];
    ASSERT_TRUE(src_lesen("src:5 ab.texMUELL", 12, &zeile, datei, sizeof datei));
    EXPECT_STREQ(datei, "ab.tex");
}

// Places on a page, as TeX puts them at the start of paragraphs: three
// lines (baselines 100, 140, 180), two places on the middle one.
SRC_TABELLE tabelle(std::vector<SRC_STELLE>& stellen) {
    stellen = {
        {10, nullptr, 0, 0, 50, 100},   // 0: line 100, x 50
        {20, nullptr, 0, 0, 30, 140},   // 1: line 140, x 30
        {21, nullptr, 0, 0, 200, 140},  // 2: line 140, x 200
        {30, nullptr, 0, 0, 40, 180},   // 3: line 180, x 40
    };
    return SRC_TABELLE{(int32_t)stellen.size(), (int32_t)stellen.size(), stellen.data()};
}

TEST(NearestSpecial, TableOfClicks) {
    std::vector<SRC_STELLE> stellen;
    SRC_TABELLE t = tabelle(stellen);
    const int32_t tol = 11;
    struct Klick {
        int32_t x, y, index;
        const char* warum;
    } klicks[] = {
        {60, 100, 0, "on the first line, right of its place"},
        {60, 92, 0, "above the baseline, within the line"},
        {100, 140, 1, "middle line, between its two places"},
        {250, 135, 2, "middle line, right of both"},
        {10, 140, 0, "middle line, left of both: the line above"},
        {500, 160, 2, "between lines: the lowest line above, its rightmost"},
        {45, 180, 3, "last line, right of its place"},
        {5, 180, 2, "last line, left of its place: the one before"},
        {300, 500, 3, "below everything"},
        {10, 10, 0, "above everything: the first of the page"},
        {50, 100, 0, "exactly on a place"},
        {200, 140, 2, "exactly on the second place of a line"},
    };
    for (const Klick& k : klicks) EXPECT_EQ(src_naechste(&t, k.x, k.y, tol), k.index) << k.warum;
    SRC_TABELLE leer = {};
    EXPECT_EQ(src_naechste(&leer, 10, 10, tol), -1);
    EXPECT_EQ(src_naechste(nullptr, 10, 10, tol), -1);
    EXPECT_EQ(src_zeilen_toleranz(101), 11);
    EXPECT_EQ(src_zeilen_toleranz(300), 33);
}

TEST(SourceFile, MatchedByLastComponents) {
    struct Fall {
        const char* gesucht;
        const char* special;
        bool passt;
    } faelle[] = {
        {"kapitel.tex", "kapitel.tex", true},
        {"kapitel.tex", "./kapitel.tex", true},
        {"KAPITEL.TEX", "/home/a/kapitel.tex", true},
        {"C:\\texte\\kapitel.tex", "kapitel.tex", true},
        {"teil/kapitel.tex", "/x/teil/kapitel.tex", true},
        {"teil/kapitel.tex", "/x/anders/kapitel.tex", false},
        {"kapitel.tex", "kapitel", true},     // the special without extension
        {"kapitel", "kapitel.tex", true},
        {"kapitel.tex", "kapitel.ltx", false},
        {"kapitel.tex", "kap.tex", false},
        {"kapitel.tex", "", false},
    };
    for (const Fall& f : faelle) EXPECT_EQ(src_datei_passt(f.gesucht, f.special), f.passt) << f.gesucht << " / " << f.special;
}

TEST(EditorCall, ArgumentsFromTheSetting) {
    struct Fall {
        const char* editor;
        const char* datei;
        int16_t ergebnis;
        std::vector<std::string> argv;
    } faelle[] = {
        {"ed.exe +%l %f", "C:\\d\\a.tex", 1, {"ed.exe", "+42", "C:\\d\\a.tex"}},
        {"\"C:\\Program Files\\Ed\\ed.exe\" -n%l \"%f\"", "C:\\d e\\a.tex", 1,
         {"C:\\Program Files\\Ed\\ed.exe", "-n42", "C:\\d e\\a.tex"}},
        {"ed %f:%l 100%%", "a.tex", 1, {"ed", "a.tex:42", "100%"}},
        {"ed %x", "a.tex", 1, {"ed", "%x"}},
        {"", "a.tex", 0, {}},
        {"   ", "a.tex", 0, {}},
        {"ed %f", "a\"b.tex", -1, {}},     // a quote in the name
        {"ed %f", "a\nb.tex", -1, {}},     // a control character
        {"ed %f", "a\x7f.tex", -1, {}},
        {"\"ed %f", "a.tex", -1, {}},      // unclosed quote
        {"ed.bat %f", "a.tex", -1, {}},    // would run through cmd
        {"C:\\x\\ED.CMD %f", "a.tex", -1, {}},
    };
    for (const Fall& f : faelle) {
        EDITOR_AUFRUF a;
        const char* warum = nullptr;
        EXPECT_EQ(editor_aufruf(f.editor, f.datei, 42, &a, &warum), f.ergebnis) << f.editor;
        if (f.ergebnis == -1) {
            EXPECT_NE(warum, nullptr) << f.editor;
        }
        if (f.ergebnis != 1) continue;
        std::vector<std::string> ist;
        for (int i = 0; i < a.argc; ++i) ist.push_back(a.argv[i]);
        EXPECT_EQ(ist, f.argv) << f.editor;
        EXPECT_EQ(a.argv[a.argc], nullptr);
    }
    // An argument longer than the buffer is refused, never cut.
    std::string lang(3000, 'x');
    EDITOR_AUFRUF a;
    const char* warum = nullptr;
    EXPECT_EQ(editor_aufruf("ed %f", lang.c_str(), 1, &a, &warum), -1);
}

TEST(CommandLine, QuotedAsTheRuntimeSplitsIt) {
    struct Fall {
        std::vector<const char*> argv;
        const char* zeile;
    } faelle[] = {
        {{"ed.exe", "a.tex", "+3"}, "ed.exe a.tex +3"},
        {{"C:\\Program Files\\ed.exe", "C:\\d e\\a.tex"}, "\"C:\\Program Files\\ed.exe\" \"C:\\d e\\a.tex\""},
        {{"ed", ""}, "ed \"\""},
        {{"ed", "a\"b"}, "ed \"a\\\"b\""},
        {{"ed", "C:\\dir\\"}, "ed C:\\dir\\"},              // no quotes needed: backslashes as they are
        {{"ed", "C:\\d e\\"}, "ed \"C:\\d e\\\\\""},         // doubled before the closing quote
        {{"ed", "a\\\\\"b"}, "ed \"a\\\\\\\\\\\"b\""},       // two backslashes and a quote
    };
    for (const Fall& f : faelle) {
        std::vector<const char*> argv = f.argv;
        argv.push_back(nullptr);
        char zeile[256];
        ASSERT_TRUE(plat_command_line(argv.data(), zeile, sizeof zeile)) << f.zeile;
        EXPECT_STREQ(zeile, f.zeile);
    }
    const char* mit_quote[] = {"e\"d", "a", nullptr};
    char zeile[16];
    EXPECT_FALSE(plat_command_line(mit_quote, zeile, sizeof zeile));
    const char* zu_lang[] = {"ed", "0123456789abcdef", nullptr};
    EXPECT_FALSE(plat_command_line(zu_lang, zeile, sizeof zeile));
    EXPECT_STREQ(zeile, "");
}

// A DVI file is read again only once TeX has finished it: every shorter
// piece of a real file counts as unfinished.
TEST(Complete, OnlyTheWholeFile) {
    std::string dvi = fixture("dvi/quellen.dvi");
    std::vector<uint8_t> b = lies(dvi);
    if (b.empty()) GTEST_SKIP() << "no fixture " << dvi;
    TestDoc t;
    std::string pfad = t.path + ".teil.dvi";
    EXPECT_EQ(dvi_vollstaendig(dvi.c_str()), 1);
    size_t n = b.size();
    for (size_t laenge : {(size_t)0, (size_t)1, (size_t)100, n / 2, n - 40, n - 8, n - 5, n - 4, n - 3, n - 1}) {
        schreibe(pfad, b, laenge);
        EXPECT_EQ(dvi_vollstaendig(pfad.c_str()), 0) << laenge << " of " << n << " bytes";
    }
    // A trailer whose postamble pointer points elsewhere.
    std::vector<uint8_t> kaputt = b;
    size_t q = n - 1;
    while (kaputt[q] == 223) --q;
    kaputt[q - 1] ^= 0x10;
    schreibe(pfad, kaputt, n);
    EXPECT_EQ(dvi_vollstaendig(pfad.c_str()), 0);
    schreibe(pfad, b, n);
    EXPECT_EQ(dvi_vollstaendig(pfad.c_str()), 1);
    std::remove(pfad.c_str());
    EXPECT_EQ(dvi_vollstaendig(pfad.c_str()), -1);
}

// dvitype's listing: per page, the source specials with h and v.
struct Oracle {
    struct Stelle {
        int32_t zeile;
        std::string datei;
        int32_t h, v;
    };
    std::vector<std::vector<Stelle>> seiten;
};

// dvitype's listing of a fixture, as the fixture build wrote it (also
// read under Wine, where dvitype cannot be started).
bool dvitype(const std::string& listing, Oracle* o) {
    FILE* p = std::fopen(listing.c_str(), "r");
    if (!p) return false;
    char puffer[4096];
    int32_t h = 0, v = 0;
    while (std::fgets(puffer, sizeof puffer, p)) {
        std::string z = puffer;
        if (z.find("beginning of page") != std::string::npos) {
            o->seiten.emplace_back();
            h = v = 0;
        } else if (z.compare(0, 6, "level ") == 0) {
            h = (int32_t)std::strtol(z.c_str() + z.find("(h=") + 3, nullptr, 10);
            v = (int32_t)std::strtol(z.c_str() + z.find(",v=") + 3, nullptr, 10);
        } else if (z.find("xxx '") != std::string::npos && !o->seiten.empty()) {
            size_t a = z.find("xxx '") + 5, e = z.rfind('\'');
            std::string text = z.substr(a, e - a);
            int32_t zeile;
            char datei[SRC_NAME];
            if (src_lesen(text.c_str(), (int32_t)text.size(), &zeile, datei, sizeof datei))
                o->seiten.back().push_back({zeile, datei, h, v});
        } else {
            if (z.find(" h:=") != std::string::npos) {
                std::string r = z.substr(z.find(" h:="));
                h = (int32_t)std::strtol(r.c_str() + r.find('=', r.find(":=") + 2) + 1, nullptr, 10);
            }
            if (z.find(" v:=") != std::string::npos) {
                std::string r = z.substr(z.find(" v:="));
                v = (int32_t)std::strtol(r.c_str() + r.find('=', r.find(":=") + 2) + 1, nullptr, 10);
            }
        }
    }
    std::fclose(p);
    return !o->seiten.empty();
}

struct QuellDoc {
    TestDoc t;
    bool offen = false;
    explicit QuellDoc(const std::string& dvi) {
        PROTOKOLL_DATEI = 0;
        VERSION = EM_TEX;
        std::string baum = fixture("trees/emtex");
        setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
        setze_text(FONTPATH2, sizeof FONTPATH2, baum.c_str());
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
        t.record(dvi);
        offen = open_doc(t.doc, 0) == 1;
    }
};

TEST(PositionTable, EveryPageAsDvitypeListsIt) {
    std::string dvi = fixture("dvi/quellen.dvi");
    if (lies(dvi).empty()) GTEST_SKIP() << "no fixture " << dvi;
    Oracle o;
    ASSERT_TRUE(dvitype(fixture("listings/quellen.dvitype"), &o)) << "no dvitype listing of " << dvi
                                                                   << " (made with the fixtures)";
    QuellDoc q(dvi);
    ASSERT_TRUE(q.offen);
    DVI_DOC* doc = q.t.doc;
    ASSERT_EQ(doc->limit_seiten, (int32_t)o.seiten.size());
    for (int32_t i = 0; i < doc->limit_seiten; ++i) {
        // Read twice (the second time from a released bitmap): no place twice.
        for (int runde = 0; runde < 2; ++runde) {
            ASSERT_EQ(read_page(doc, i), 0);
            const SRC_TABELLE* t = doc->seiten[i]->src_tabelle;
            const auto& soll = o.seiten[i];
            ASSERT_NE(t, nullptr) << "page " << i;
            ASSERT_EQ(t->anzahl, (int32_t)soll.size()) << "page " << i;
            for (int32_t k = 0; k < t->anzahl; ++k) {
                const SRC_STELLE& s = t->stellen[k];
                EXPECT_EQ(s.zeile, soll[k].zeile) << "page " << i << " place " << k;
                EXPECT_STREQ(s.datei, soll[k].datei.c_str()) << "page " << i << " place " << k;
                EXPECT_EQ(s.h, soll[k].h) << "page " << i << " place " << k;
                EXPECT_EQ(s.v, soll[k].v) << "page " << i << " place " << k;
                // Pixels: the page grid's origin one inch in, as the default margins place it.
                int64_t px = ((int64_t)s.h - doc->min_x) * doc->fkt / doc->hfkt;
                EXPECT_NEAR(s.x, px, 1) << "page " << i << " place " << k;
            }
            if (runde == 0) {
                free_bitmap(doc->seiten[i]);
                doc->page_in_display = KEINE_ANZEIGE;
            }
        }
    }
}

TEST(ForwardSearch, PageOfTheLastSpecialAtOrBeforeTheLine) {
    std::string dvi = fixture("dvi/quellen.dvi");
    if (lies(dvi).empty()) GTEST_SKIP() << "no fixture " << dvi;
    Oracle o;
    ASSERT_TRUE(dvitype(fixture("listings/quellen.dvitype"), &o)) << "no dvitype listing of " << dvi
                                                                   << " (made with the fixtures)";
    QuellDoc q(dvi);
    ASSERT_TRUE(q.offen);
    // The oracle: for every line of the source, the page of the greatest
    // special line not after it.
    for (int32_t zeile = 1; zeile <= 100; zeile += 3) {
        int32_t soll_seite = KEINE_SEITE, beste = -1;
        for (size_t i = 0; i < o.seiten.size(); ++i)
            for (const auto& s : o.seiten[i])
                if (s.zeile <= zeile && s.zeile > beste) beste = s.zeile, soll_seite = (int32_t)i;
        int32_t gefunden = -2;
        EXPECT_EQ(src_finde_seite(q.t.doc, zeile, "quellen.tex", &gefunden), soll_seite) << "line " << zeile;
        EXPECT_EQ(gefunden, beste) << "line " << zeile;
    }
    EXPECT_EQ(src_finde_seite(q.t.doc, 50, "anders.tex", nullptr), KEINE_SEITE);
    // The whole search shows the page and marks the special's place.
    int vorher = headless_marke.anzahl;
    ASSERT_EQ(vorwaerts_suche(q.t.doc, 60, "QUELLEN.TEX"), 1);
    int32_t gefunden = 0;
    int32_t seite = src_finde_seite(q.t.doc, 60, "quellen.tex", &gefunden);
    EXPECT_EQ(q.t.doc->dseite, seite);
    ASSERT_EQ(headless_marke.anzahl, vorher + 1);
    const SRC_TABELLE* t = q.t.doc->seiten[seite]->src_tabelle;
    bool da = false;
    for (int32_t k = 0; k < t->anzahl; ++k)
        da |= t->stellen[k].zeile == gefunden && t->stellen[k].x == headless_marke.x && t->stellen[k].y == headless_marke.y;
    EXPECT_TRUE(da) << "the mark is not at the special of line " << gefunden;
}

// The scan for specials skips every other command by its length: on the
// page of every command (made with the fixtures), each command of each
// length stands before a source special of its own, and the scan finds
// the specials dvitype lists, in its order. The parameters are bytes 239
// (xxx1) where they can be, so that a command skipped short reads a
// special.
TEST(SpecialScan, EveryCommandSkippedByItsLength) {
    std::string dvi = fixture("commands/all_commands.dvi");
    if (lies(dvi).empty()) GTEST_SKIP() << "no fixture " << dvi;
    Oracle o;
    ASSERT_TRUE(dvitype(fixture("listings/all_commands.dvitype"), &o)) << "no dvitype listing of " << dvi
                                                                        << " (made with the fixtures)";
    ASSERT_EQ(o.seiten.size(), 1u);
    ASSERT_GT(o.seiten[0].size(), 300u) << "dvitype's listing";
    TestDoc t;
    t.record(dvi);
    ASSERT_EQ(open_doc(t.doc, 0), 1);
    SRC_TABELLE tab = {};
    ASSERT_EQ(src_scan_seite(t.doc, 0, &tab), 1);
    EXPECT_EQ(tab.anzahl, (int32_t)o.seiten[0].size());
    for (int32_t k = 0; k < tab.anzahl && k < (int32_t)o.seiten[0].size(); ++k) {
        EXPECT_EQ(tab.stellen[k].zeile, o.seiten[0][(size_t)k].zeile) << "place " << k;
        EXPECT_STREQ(tab.stellen[k].datei ? tab.stellen[k].datei : "", o.seiten[0][(size_t)k].datei.c_str())
            << "place " << k;
    }
    src_tabelle_frei(&tab);
}

// The inverse search's file: the special's own, else the one carried over
// from an earlier special, as a path against the DVI file's folder.
TEST(InverseSearch, FileCarriedOverAndResolved) {
    TestDoc t;
    t.record(t.path);
    DVI_DOC* doc = t.doc;
    std::strcpy(doc->datei, "C:\\texte\\buch.dvi");
    doc->info = (char*)plat_alloc(128);  // the info line's buffer, as opening makes it
    SEITE seite = {};
    SEITE* tabelle_seiten[1] = {&seite};
    doc->seiten = tabelle_seiten;
    doc->limit_seiten = 1;
    doc->dseite = 0;
    SRC_TABELLE tab = {};
    seite.src_tabelle = &tab;
    char a[] = "./kap/eins.tex", b[] = "C:\\abs\\zwei.tex";
    std::vector<SRC_STELLE> st = {{1, a, 0, 0, 0, 10}, {5, nullptr, 0, 0, 0, 20}, {9, b, 0, 0, 0, 30}};
    tab = {3, 3, st.data()};
    char pfad[300];
    ASSERT_TRUE(src_quelldatei(doc, 1, pfad, sizeof pfad));
    EXPECT_STREQ(pfad, "C:\\texte\\kap\\eins.tex");
    ASSERT_TRUE(src_quelldatei(doc, 2, pfad, sizeof pfad));
    EXPECT_STREQ(pfad, "C:\\abs\\zwei.tex");
    // Without an editor the click only says so.
    setze_text(EDITOR, sizeof EDITOR, "");
    EXPECT_EQ(rueckwaerts_suche(doc, 0, 22), 0);
    EXPECT_STREQ(plat_info_text(), "Kein Editor eingestellt!");
    // A hostile name is refused before anything is started.
    char boese[] = "a\"&calc.tex";
    st[2].datei = boese;
    setze_text(EDITOR, sizeof EDITOR, "/bin/true %f %l");
    EXPECT_EQ(rueckwaerts_suche(doc, 0, 30), -1);
    EXPECT_STREQ(plat_info_text(), "Unzulässiger Dateiname im Special!");
    seite.src_tabelle = nullptr;
    doc->seiten = nullptr;
    doc->limit_seiten = 0;
    setze_text(EDITOR, sizeof EDITOR, "");
}

}  // namespace

namespace {

// The editor's line in the parameter file: written only when an editor is
// set, so that a file without one stays as earlier versions wrote it.
TEST(EditorSetting, ParameterFileLine) {
    TestDoc t;
    std::string cnf = t.path + ".cnf";
    struct Fall {
        const char* editor;
        const char* zeile;  // the line expected, or null for none
    } faelle[] = {{"", nullptr}, {"C:\\ed\\ed.exe +%l \"%f\"", "#E C:\\ed\\ed.exe +%l \"%f\""}};
    for (const Fall& f : faelle) {
        setze_text(EDITOR, sizeof EDITOR, f.editor);
        ASSERT_NE(write_parameter_datei(cnf.c_str()), 0);
        std::string text = file_text(cnf);
        size_t zeilen = 0;
        for (char c : text) zeilen += c == '\n';
        EXPECT_EQ(zeilen, f.zeile ? 14u : 13u) << f.editor;
        if (f.zeile) EXPECT_NE(text.find(std::string(f.zeile) + "\n"), std::string::npos) << text;
        else EXPECT_EQ(text.find("#E"), std::string::npos) << text;
        setze_text(EDITOR, sizeof EDITOR, "anders");
        read_parameter_datei(cnf.c_str());
        EXPECT_STREQ(EDITOR, f.zeile ? f.editor : "anders");
    }
    std::remove(cnf.c_str());
    setze_text(EDITOR, sizeof EDITOR, "");
}

}  // namespace
