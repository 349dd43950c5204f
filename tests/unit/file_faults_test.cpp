// Files that change under an open document: a DVI file cut short or
// replaced while its pages are read from the file (single-page cache), a
// font file removed or cut short between two pages, an image file that goes
// between two readings of its page, and a protocol file and missing-font
// file that cannot be written. The document reports what it finds and
// stays usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "engine/open_doc.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "render/ps_figure.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/font_tree.h"
#include "tests/support/image_files.h"
#include "tests/support/page_docs.h"
#include "tests/support/render_doc.h"
#include "tests/support/test_doc.h"

namespace {

namespace fs = std::filesystem;

const char* const DEFEKT[] = {"Dateistruktur defekt! (Daten verändert?)", "Unbekannter Befehl! (Datei defekt?)"};

bool defekt_gemeldet(const std::vector<std::string>& zeilen) {
    for (const char* d : DEFEKT)
        if (has_line(zeilen, d)) return true;
    return false;
}

bool hat_bitmap(DVI_DOC* doc, int32_t i) {
    return doc->seiten && i < doc->limit_seiten && doc->seiten[i] && doc->seiten[i]->bitmap;
}

TEST(FileFaults, DviFileChangedWhileOpen) {
    PageDvi d = seiten_dvi(3);
    PageDvi anders = seiten_dvi({7, 8});
    struct Fall {
        const char* name;
        std::vector<uint8_t> neu;
        bool defekt;  // reported as damaged (another document's pages may read as pages)
    } faelle[] = {
        {"cut inside page 2", truncated(d.bytes, (size_t)d.bops[1] + 10), true},
        {"cut before page 2", truncated(d.bytes, (size_t)d.bops[1]), true},
        {"emptied", {}, true},
        {"replaced by another document", anders.bytes, false},
        {"replaced by zeros", std::vector<uint8_t>(d.bytes.size(), 0), true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TestDoc t;
        LESS_MEM = 1;
        USER = EX;
        t.file(d.bytes, "faults.dvi");
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        ASSERT_EQ(t.doc->cache_all, 0);
        goto_page(t.doc, KEINE_SEITE);
        ASSERT_TRUE(hat_bitmap(t.doc, 0));
        write_temp_file(f.neu, "faults.dvi");
        for (int32_t i : {1, 2}) {
            int16_t r = read_it(t.doc, i);
            EXPECT_TRUE(r == 0 || r == 1) << "page " << i + 1;
        }
        // The page already read is shown again; the file put back, its
        // other pages read again.
        EXPECT_EQ(read_page(t.doc, 0), 0);
        EXPECT_TRUE(hat_bitmap(t.doc, 0));
        write_temp_file(d.bytes, "faults.dvi");
        EXPECT_EQ(read_it(t.doc, 2), 0);
        EXPECT_TRUE(hat_bitmap(t.doc, 2));
        std::vector<std::string> zeilen = t.release();
        if (f.defekt) {
            EXPECT_TRUE(defekt_gemeldet(zeilen));
        }
    }
}

// ---------------------------------------------------------------- fonts

const int32_t PT = 65536;
const char* const SCHRIFTEN[] = {"cmr10", "cmbx10", "cmtt10"};
const char* const TEXTE[] = {"Zeile", "Blatt", "Wert"};
enum { A, B, C };  // A on every page, B on pages 1 and 2, C first on page 2

// An emTeX tree with the three METAFONT fixtures at 300 dpi; "" when they
// were not built.
std::string font_baum(const char* name) {
    std::string pk = std::string(BW_BINARY_DIR) + "/fixtures/pk/";
    fs::path ziel = fs::path(temp_dir()) / name / "cx" / "300dpi";
    std::error_code ec;
    fs::remove_all(ziel, ec);
    fs::create_directories(ziel, ec);
    for (const char* f : SCHRIFTEN) {
        if (!fs::exists(pk + f + ".300pk")) return "";
        fs::copy_file(pk + f + ".300pk", ziel / (std::string(f) + ".pk"), ec);
    }
    return (fs::path(temp_dir()) / name).string();
}

std::string font_datei(const std::string& baum, int f) {
    return (fs::path(baum) / "cx" / "300dpi" / (std::string(SCHRIFTEN[f]) + ".pk")).string();
}

// Three pages of a line per font between two rules: page 1 B and A,
// page 2 B, C and A, page 3 A. Font A is selected last on each page, so
// it stays the current font. Without `ohne`'s text on page 2, the same
// page as it comes out when that font's characters are all unknown.
std::vector<uint8_t> font_dokument(int ohne = -1) {
    const std::vector<int> seiten[3] = {{B, A}, {B, C, A}, {A}};
    DviWriter w;
    w.pre();
    for (int s = 0; s < 3; ++s) {
        w.bop(s + 1);
        if (s == 0)
            for (int f : {A, B, C}) w.fnt_def(f, 0, 10 * PT, 10 * PT, SCHRIFTEN[f]);
        w.push();
        w.rule(PT, 200 * PT, false);
        for (int f : seiten[s]) {
            w.down(20 * PT);
            if (s == 1 && f == ohne) continue;
            w.push();
            w.fnt(f);
            for (const char* c = TEXTE[f]; *c; ++c) w.set_char(*c);
            w.pop();
        }
        w.down(20 * PT);
        w.rule(PT, 200 * PT, false);
        w.pop();
        w.eop();
    }
    DviPostOptions o;
    o.max_h = 200 * PT;
    o.max_v = 100 * PT;
    return w.finish(o);
}

struct FontLeser {
    TestDoc t;
    FontLeser(const std::string& baum, const std::vector<uint8_t>& bytes) {
        VERSION = EM_TEX;
        setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
        setze_text(RAND_L, sizeof RAND_L, "0.2in");
        setze_text(RAND_O, sizeof RAND_O, "0.2in");
        USER = DAU;  // every message as a box too
        t.file(bytes, "font_faults.dvi");
    }
    std::vector<uint8_t> bits(int32_t i) const {
        DVI_DOC* d = t.doc;
        const SEITE* s = d->seiten && i < d->limit_seiten ? d->seiten[i] : nullptr;
        if (!s || !s->bitmap) return {};
        return std::vector<uint8_t>(s->bitmap, s->bitmap + 2 * (size_t)s->wweite * (size_t)s->hoehe);
    }
};

// The three pages of a document read without any fault.
std::vector<std::vector<uint8_t>> vorlage(const std::string& baum, const std::vector<uint8_t>& bytes) {
    FontLeser l(baum, bytes);
    std::vector<std::vector<uint8_t>> out;
    if (open_doc(l.t.doc, 0) != 1) return out;
    for (int32_t i = 0; i < 3; ++i) {
        read_page(l.t.doc, i);
        out.push_back(l.bits(i));
    }
    return out;
}

// A character of the page was reported missing from its font.
bool unbekannt_gemeldet(const std::vector<std::string>& zeilen) {
    const std::string ende = " ist unbekannter Buchstabe!";
    for (const std::string& z : zeilen)
        if (z.size() == 1 + ende.size() && z.compare(1, ende.size(), ende) == 0) return true;
    return false;
}

// Every ink pixel of `teil` is ink in `ganz` (same size).
bool enthalten(const std::vector<uint8_t>& teil, const std::vector<uint8_t>& ganz) {
    if (teil.size() != ganz.size()) return false;
    for (size_t i = 0; i < teil.size(); ++i)
        if (teil[i] & ~ganz[i]) return false;
    return true;
}

enum Schaden { ENTFERNT, GELEERT, IM_KOPF, IM_ZEICHEN };

// Offset of each character packet of a PK file, by code, found by the
// packet lengths of the format: short form flag, pl[1], cc[1]; extended
// short flag, pl[2], cc[1]; long flag, pl[4], cc[4]; pl counts the bytes
// after cc.
std::vector<std::pair<int32_t, size_t>> pk_pakete(const std::vector<uint8_t>& d) {
    std::vector<std::pair<int32_t, size_t>> out;
    auto zahl = [&](size_t p, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | d[p + i];
        return v;
    };
    size_t p = 0;
    while (p < d.size()) {
        uint8_t b = d[p];
        if (b == 245) break;
        if (b == 247) {
            p += 3 + d[p + 2] + 16;
        } else if (b >= 240 && b <= 243) {
            p += 1 + (b - 239) + zahl(p + 1, b - 239);
        } else if (b == 244) {
            p += 5;
        } else if (b == 246) {
            p += 1;
        } else if ((b & 7) == 7) {
            out.push_back({(int32_t)zahl(p + 5, 4), p});
            p += 9 + zahl(p + 1, 4);
        } else if ((b & 7) >= 4) {
            out.push_back({d[p + 3], p});
            p += 4 + (((b & 3u) << 16) | zahl(p + 1, 2));
        } else {
            out.push_back({d[p + 2], p});
            p += 3 + (((b & 3u) << 8) | d[p + 1]);
        }
    }
    return out;
}

// Inside the packet of the character of `text` that comes last in the
// file: the characters before it come through, it does not. (The texts
// end in that character: an unknown character does not move the position,
// so one in the middle would shift the rest of its line.)
size_t schnitt_im_zeichen(const std::vector<uint8_t>& d, const std::string& text) {
    size_t schnitt = 0;
    for (const auto& [code, ort] : pk_pakete(d))
        if (text.find((char)code) != std::string::npos && ort + 2 > schnitt) schnitt = ort + 2;
    return schnitt;
}

std::vector<uint8_t> datei_bytes(const std::string& pfad) {
    std::string t = file_text(pfad);
    return std::vector<uint8_t>(t.begin(), t.end());
}

void beschaedige(const std::string& pfad, Schaden s, const std::string& text) {
    std::vector<uint8_t> d = datei_bytes(pfad);
    if (s == ENTFERNT) {
        fs::remove(pfad);
        return;
    }
    size_t n = s == GELEERT ? 0 : s == IM_KOPF ? 10 : schnitt_im_zeichen(d, text);
    ASSERT_GT(n + (s != IM_ZEICHEN), 0u);
    std::vector<uint8_t> kurz(d.begin(), d.begin() + (ptrdiff_t)n);
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (n) std::fwrite(kurz.data(), 1, n, f);
    std::fclose(f);
}

// Page 1 read, then a font file removed or cut short, then page 2: a font
// not read before is read from what is left of its file, and a font that
// memory reclamation gave up in between is read again. The loss is
// reported, page 2 shows everything but the lost characters (and nothing
// that is not on the page), page 3 and page 1 come out as without the
// fault, and all memory comes back when the document is released.
TEST(FileFaults, FontFileRemovedOrCutBetweenPages) {
    std::string baum = font_baum("faults_fonts");
    if (baum.empty()) GTEST_SKIP() << "METAFONT fixtures not built";
    const char* KEIN_FONT = "Keinen Ersatzzeichensatz gefunden!";
    const char* PK_DEFEKT = "Falsches Format in PK-Datei! (Datei defekt?)";
    std::vector<std::vector<uint8_t>> ganz = vorlage(baum, font_dokument());
    ASSERT_EQ(ganz.size(), 3u);
    struct Fall {
        const char* name;
        int font;
        bool ausgelagert;     // memory reclamation gave the font up after page 1
        Schaden schaden;
        const char* meldung;  // nullptr: nothing to report
        bool alle_fehlen;     // none of the font's characters comes out, else some
    } faelle[] = {
        {"font first used on page 2 removed", C, false, ENTFERNT, KEIN_FONT, true},
        {"font first used on page 2 emptied", C, false, GELEERT, PK_DEFEKT, true},
        {"font first used on page 2 cut in its preamble", C, false, IM_KOPF, PK_DEFEKT, true},
        {"font first used on page 2 cut inside a character", C, false, IM_ZEICHEN, PK_DEFEKT, false},
        {"font given up after page 1, then removed", B, true, ENTFERNT, KEIN_FONT, true},
        {"font given up after page 1, then cut inside a character", B, true, IM_ZEICHEN, PK_DEFEKT, false},
        {"font still in memory removed", B, false, ENTFERNT, nullptr, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::string pfad = font_datei(baum, f.font);
        std::vector<uint8_t> heil = datei_bytes(pfad);
        ASSERT_FALSE(heil.empty());
        std::vector<std::vector<uint8_t>> ohne = vorlage(baum, font_dokument(f.font));
        ASSERT_EQ(ohne.size(), 3u);
        size_t vorher = plat_memory_in_use();
        {
            FontLeser l(baum, font_dokument());
            DVI_DOC* doc = l.t.doc;
            ASSERT_EQ(open_doc(doc, 0), 1);
            ASSERT_EQ(l.bits(0), ganz[0]);
            if (f.ausgelagert) {
                ASSERT_TRUE(doc->fonts[f.font]->status.geladen);
                free_font(doc, 0);  // the least used font that is not current
                ASSERT_FALSE(doc->fonts[f.font]->status.geladen);
            }
            plat_clear_captured();
            beschaedige(pfad, f.schaden, TEXTE[f.font]);
            EXPECT_EQ(read_page(doc, 1), 0);
            std::vector<uint8_t> zwei = l.bits(1);
            if (f.meldung) {
                EXPECT_TRUE(has_line(captured_texts(), f.meldung));
                EXPECT_TRUE(has_line(protokoll_bisher(l.t), f.meldung));
                EXPECT_TRUE(enthalten(ohne[1], zwei)) << "more than the lost characters are missing";
                EXPECT_TRUE(enthalten(zwei, ganz[1])) << "ink that is not on the page";
                EXPECT_NE(zwei, ganz[1]);
                if (f.alle_fehlen) {
                    EXPECT_EQ(zwei, ohne[1]);
                } else {
                    EXPECT_NE(zwei, ohne[1]);
                }
                EXPECT_TRUE(unbekannt_gemeldet(protokoll_bisher(l.t)));
            } else {
                EXPECT_TRUE(captured_texts().empty());
                EXPECT_EQ(zwei, ganz[1]);
            }
            EXPECT_EQ(read_page(doc, 2), 0);
            EXPECT_EQ(l.bits(2), ganz[2]);
            EXPECT_EQ(read_page(doc, 0), 0);
            EXPECT_EQ(doc->dseite, 0);
            EXPECT_EQ(l.bits(0), ganz[0]);
            l.t.release();
        }
        EXPECT_EQ(plat_memory_in_use(), vorher);
        datei_anlegen(pfad, heil);
    }
}

// ---------------------------------------------------------------- images

// One small page: an image special half an inch down, a rule half an inch
// below it; without the special when `text` is empty.
std::vector<uint8_t> bild_dvi(const std::string& text) {
    DviWriter w;
    w.pre();
    w.bop(1);
    w.down(36 << 16);
    if (!text.empty()) w.special(text);
    w.down(36 << 16);
    w.rule(20 << 16, 40 << 16, true);
    w.eop();
    DviPostOptions o;
    o.max_v = 2 * 4736286;  // 2in
    o.max_h = 3 * 4736286 / 2;
    return w.finish(o);
}

// A line equal to `muster`, where a "%P" in it stands for a path that ends
// in the file `name` (the path helper may double or keep separators).
bool has_line_like(const std::vector<std::string>& zeilen, const std::string& muster, const std::string& name) {
    size_t p = muster.find("%P");
    if (p == std::string::npos) return has_line(zeilen, muster);
    std::string anfang = muster.substr(0, p);
    for (const std::string& z : zeilen)
        if (z.size() > anfang.size() + name.size() && z.compare(0, anfang.size(), anfang) == 0 &&
            z.compare(z.size() - name.size() - 1, std::string::npos, "\\" + name) == 0)
            return true;
    return false;
}

int32_t tinte_der_art(const Art& art) {
    int32_t n = 0;
    for (const std::string& z : art)
        for (char c : z) n += c == '#';
    return n;
}

// The image of a page goes between two readings of it (its bitmap
// released in between, as memory reclamation does): the page is read
// again with the system's message and without the image, everything else
// drawn; the file put back, the next reading draws it again.
TEST(FileFaults, ImageGoneBetweenReadings) {
    Art art = muster_art(37, 23);
    const int32_t art_tinte = tinte_der_art(art);
    const struct {
        const char* name;
        const char* datei;
        std::vector<uint8_t> bild;
        const char* special;  // %D: the test folder
        std::function<void(const std::string&)> stoeren;
        std::vector<std::pair<std::string, std::string>> meldungen;  // box, protocol line (%P: a path to the file)
    } faelle[] = {
        {"PCX of em:graph removed", "weg.pcx", pcx_datei(art), "em:graph %D/weg.pcx",
         [](const std::string& p) { fs::remove(p); },
         {{"Fehler beim Öffnen von Bitmapdatei!", "Fehler beim Öffnen von Bitmapdatei: %P"}}},
        {"IMG of imgfile removed", "weg.img", img_datei(art), "imgfile=%D/weg",
         [](const std::string& p) { fs::remove(p); },
         {{"Fehler beim Öffnen von Bitmapdatei!", "Fehler beim Öffnen von Bitmapdatei: %P"}}},
        {"BMP of CS!G removed", "weg.bmp", bmp_datei(art), "CS!G 1.0 %D/weg.bmp",
         [](const std::string& p) { fs::remove(p); },
         {{"Fehler beim Öffnen von Bitmapdatei!", "Fehler beim Öffnen von Bitmapdatei: %P"}}},
        {"PCX emptied", "leer.pcx", pcx_datei(art), "em:graph %D/leer.pcx",
         [](const std::string& p) { write_temp_file({}, fs::path(p).filename().string().c_str()); },
         {{"Dateistruktur defekt! (Daten verändert?)", "Fehler beim Bild lesen!"}}},
        // Where opening a folder succeeds, reading it fails.
        {"BMP replaced by a folder", "ordner.bmp", bmp_datei(art), "CS!G 1.0 %D/ordner.bmp",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         {{"Fehler beim Öffnen von Bitmapdatei!", "Fehler beim Öffnen von Bitmapdatei: %P"},
          {"Dateistruktur defekt! (Daten verändert?)", "Fehler beim Bild lesen!"}}},
    };
    // The page as it is drawn without any image.
    Art ohne;
    {
        TestDoc t;
        USER = EX;
        t.file(bild_dvi(""), "ohne_bild.dvi");
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        ASSERT_TRUE(hat_bitmap(t.doc, 0));
        ohne = seiten_art(t.doc->seiten[0]);
        t.release();
    }
    ASSERT_GT(tinte_der_art(ohne), 0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::string dir = temp_dir();
        fs::remove_all(dir + "/" + f.datei);
        std::string pfad = write_temp_file(f.bild, f.datei);
        std::string text = f.special;
        text.replace(text.find("%D"), 2, dir);
        TestDoc t;
        USER = DAU;
        t.file(bild_dvi(text), "bild_weg.dvi");
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        ASSERT_TRUE(hat_bitmap(t.doc, 0));
        EXPECT_EQ(tinte(t.doc->seiten[0]), tinte_der_art(ohne) + art_tinte) << "first reading: the image drawn";
        free_bitmap(t.doc->seiten[0]);
        f.stoeren(pfad);
        plat_clear_captured();
        EXPECT_EQ(read_page(t.doc, 0), 0);
        ASSERT_TRUE(hat_bitmap(t.doc, 0));
        EXPECT_EQ(seiten_art(t.doc->seiten[0]), ohne) << "the page drawn without its image";
        std::vector<std::string> boxen = captured_texts();
        std::vector<std::string> zeilen = protokoll_bisher(t);
        bool gemeldet = false;
        for (const auto& m : f.meldungen) {
            bool box = std::find(boxen.begin(), boxen.end(), m.first) != boxen.end();
            if (box && has_line_like(zeilen, m.second, f.datei)) gemeldet = true;
        }
        EXPECT_TRUE(gemeldet) << "boxes: " << ::testing::PrintToString(boxen)
                              << ", protocol: " << ::testing::PrintToString(zeilen);
        // The file put back: read again, the image is there once more.
        fs::remove_all(pfad);
        write_temp_file(f.bild, f.datei);
        free_bitmap(t.doc->seiten[0]);
        EXPECT_EQ(read_page(t.doc, 0), 0);
        ASSERT_TRUE(hat_bitmap(t.doc, 0));
        EXPECT_EQ(tinte(t.doc->seiten[0]), tinte_der_art(ohne) + art_tinte) << "image put back";
        t.release();
        fs::remove_all(pfad);
    }
}

// A FIFO or a folder named as a figure (with a box, and without one, when
// its box is read from the file) or as an image of every kind: refused at
// once as a file that cannot be opened; nothing waits for a writer (the
// test would hang there), and the page is drawn without them.
TEST(FileFaults, FifosAndFoldersRefusedAtOnce) {
    const struct {
        const char* special;  // %D: the test folder
        const char* datei;
        const char* zeile;    // %P: a path to the file
    } faelle[] = {
        {"PSfile=\"%D/x.eps\" llx=0 lly=0 urx=72 ury=72", "x.eps", "Fehler beim Öffnen von PostScript-Datei: %P"},
        {"psfile=%D/x.eps", "x.eps", "Fehler beim Öffnen von PostScript-Datei: %P"},
        {"em:graph %D/x.pcx", "x.pcx", "Fehler beim Öffnen von Bitmapdatei: %P"},
        {"imgfile=%D/x", "x.img", "Fehler beim Öffnen von Bitmapdatei: %P"},
        {"CS!G 1.0 %D/x.bmp", "x.bmp", "Fehler beim Öffnen von Bitmapdatei: %P"},
    };
    Art ohne;
    {
        TestDoc t;
        USER = EX;
        t.file(bild_dvi(""), "ohne_bild.dvi");
        ASSERT_EQ(open_doc(t.doc, 0), 1);
        ohne = seiten_art(t.doc->seiten[0]);
        t.release();
    }
    for (const char* art : {"FIFO", "folder"}) {
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(art) + ": " + f.special);
            std::string dir = temp_dir();
            std::string pfad = dir + "/" + f.datei;
            fs::remove_all(pfad);
            if (std::string(art) == "FIFO") {
                if (!plat_fifo_anlegen(pfad.c_str())) GTEST_SKIP() << "no FIFOs here";
            } else {
                fs::create_directory(pfad);
            }
            std::string text = f.special;
            text.replace(text.find("%D"), 2, dir);
            TestDoc t;
            USER = EX;
            setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, "/nonexistent/bw-no-gs");
            t.file(bild_dvi(text), "fifo.dvi");
            ASSERT_EQ(open_doc(t.doc, 0), 1);
            ASSERT_TRUE(hat_bitmap(t.doc, 0));
            std::vector<std::string> zeilen = protokoll_bisher(t);
            std::string zeile = f.zeile;
            bool figur = zeile.find("PostScript") != std::string::npos;
            if (figur) {  // named as the special names it
                zeile.replace(zeile.find("%P"), 2, dir + "/" + f.datei);
                EXPECT_TRUE(has_line(zeilen, zeile)) << ::testing::PrintToString(zeilen);
                ps_figuren_vergessen();
            } else {
                EXPECT_TRUE(has_line_like(zeilen, zeile, f.datei)) << ::testing::PrintToString(zeilen);
                EXPECT_EQ(seiten_art(t.doc->seiten[0]), ohne);
            }
            t.release();
            fs::remove_all(pfad);
        }
    }
}

// A folder where the file should be: neither can be made, the document
// opens and reads all the same.
TEST(FileFaults, UnwritableProtocolAndMissingFontFile) {
    DviWriter w;
    w.pre();
    w.bop(1);
    w.fnt_def(0, 0, 10 << 16, 10 << 16, "nofont");
    w.fnt(0);
    w.set_char('A');
    w.rule(65536, 65536 * 10, true);
    w.eop();
    std::vector<uint8_t> bytes = w.finish(DviPostOptions());
    TestDoc t;
    USER = EX;
    std::string ordner = temp_dir() + "/faults_missing";
    fs::create_directories(ordner);
    setze_text(MISSING, sizeof MISSING, ordner.c_str());
    t.file(bytes, "faults_prt.dvi");
    fs::create_directories(t.prt);
    EXPECT_EQ(open_doc(t.doc, 0), 1);
    EXPECT_TRUE(hat_bitmap(t.doc, 0));
    EXPECT_EQ(t.doc->ph, 0);
    t.release();
    EXPECT_TRUE(fs::is_directory(t.prt));
    EXPECT_TRUE(fs::is_directory(ordner));
    fs::remove_all(t.prt);
}

}  // namespace
