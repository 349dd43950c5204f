// Fonts in TDS roots: TeX Live's layout (fonts/pk/<mode>/<supplier>/
// <typeface>/name.<dpi>pk) and MiKTeX's (.../dpi<dpi>/name.pk), virtual
// fonts under fonts/vf, the index from ls-R or from one walk, and the
// file that kpsewhich picks for the same name and resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "fonts/font_maker.h"
#include "fonts/font_search.h"
#include "fonts/missing.h"
#include "fonts/tds_index.h"
#include "fonts/tds_kept.h"
#include "fonts/tds_search.h"
#include "platform/platform.h"
#include "tests/support/font_tree.h"
#include "tests/support/pk_bytes.h"

namespace {

std::string schraeg(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// A document whose font roots are TDS trees r1 and r2 of its folder.
struct Tds {
    FontDoc fd;
    std::string r1, r2;
    Tds(const std::string& name, const char* modus, int32_t dpi = 300)
        : fd(font_ordner(name)), r1(fd.ordner + "/r1"), r2(fd.ordner + "/r2") {
        tds_vergessen();
        maker_vergessen();
        VERSION = TDS_TEX;
        H_DPI = dpi;
        fd.doc->h_dpi = dpi;
        snprintf(fd.doc->suchpfad1, 128, "%s\\%s", r1.c_str(), modus);
        snprintf(fd.doc->suchpfad2, 128, "%s\\%s", r2.c_str(), modus);
    }
    ~Tds() { tds_vergessen(); }
    // A file below a root; returns its path.
    std::string datei(const std::string& wurzel, const std::string& rel) {
        std::string p = wurzel + "/" + rel;
        datei_anlegen(p, pk_klein({'A'}));
        return p;
    }
    // Path that the search gives for font `name` at magnification m, "" if none.
    std::string such(const char* name, int32_t m) {
        fnts f{};
        snprintf(f.datei, sizeof f.datei, "%s", name);
        return find_font_datei(fd.doc, m, TOLERANZ, &f) ? schraeg(f.datei) : "";
    }
};

// ---- Both layouts, modes, sizes and the tolerance ----

struct Fall {
    const char* name;
    const char* modus;   // device name: the mode directory
    const char* font;
    int32_t mag;
    const char* erwartet;  // below the folder, "" for none
};

TEST(TdsSearch, TexLiveAndMiktexLayouts) {
    const char* dateien[] = {
        "r1/fonts/pk/cx/public/cm/cmr10.300pk",      "r1/fonts/pk/cx/public/cm/cmr10.360pk",
        "r2/fonts/pk/cx/public/cm/cmr10.300pk",      "r2/fonts/pk/cx/public/cm/cmbx10.329pk",
        "r1/fonts/pk/ljfour/public/cm/cmr10.300pk",  "r2/fonts/pk/ljfour/public/cm/dpi600/cmr12.pk",
        "r2/fonts/pk/cx/public/cm/dpi300/cmti10.pk", "r1/fonts/pk/cx/public/cm/cmr10.300",
        "r1/fonts/tfm/public/cm/cmr7.300pk",         "r2/fonts/pk/modeless/adobe/times/ptmr8r.300pk",
        "r1/fonts/pk/modeless/public/cm/cmti10.300pk", "r2/fonts/pk/modeless/public/cm/cmbx10.300pk",
    };
    const Fall faelle[] = {
        {"first root wins at equal size", "cx", "cmr10", 1000, "r1/fonts/pk/cx/public/cm/cmr10.300pk"},
        {"magstep 1", "cx", "cmr10", 1200, "r1/fonts/pk/cx/public/cm/cmr10.360pk"},
        {"magstep half within the tolerance", "cx", "cmbx10", 1095, "r2/fonts/pk/cx/public/cm/cmbx10.329pk"},
        {"MiKTeX's dpi directories", "cx", "cmti10", 1000, "r2/fonts/pk/cx/public/cm/dpi300/cmti10.pk"},
        {"other mode only when asked", "ljfour", "cmr10", 1000, "r1/fonts/pk/ljfour/public/cm/cmr10.300pk"},
        {"empty mode takes any", "", "cmr12", 2000, "r2/fonts/pk/ljfour/public/cm/dpi600/cmr12.pk"},
        {"mode cx lacks cmr12", "cx", "cmr12", 2000, ""},
        {"outside the tolerance", "cx", "cmr10", 1100, ""},
        {"no extension pk", "cx", "cmr10", 1000 * 300 / 300, "r1/fonts/pk/cx/public/cm/cmr10.300pk"},
        {"only below fonts/pk", "cx", "cmr7", 1000, ""},
        {"modeless serves mode cx", "cx", "ptmr8r", 1000, "r2/fonts/pk/modeless/adobe/times/ptmr8r.300pk"},
        {"modeless serves mode ljfour", "ljfour", "ptmr8r", 1000, "r2/fonts/pk/modeless/adobe/times/ptmr8r.300pk"},
        {"the mode's own before modeless", "cx", "cmti10", 1000, "r2/fonts/pk/cx/public/cm/dpi300/cmti10.pk"},
        {"a nearer modeless before the mode's own", "cx", "cmbx10", 1000, "r2/fonts/pk/modeless/public/cm/cmbx10.300pk"},
    };
    // The index by one walk, then from ls-R as mktexlsr writes it (directory
    // lines relative to the root), with CR LF line ends, and with absolute
    // directory lines. A file that ls-R does not list shows which it was.
    struct Index {
        const char* name;
        bool lsr, crlf, absolut;
    };
    const Index indexe[] = {
        {"walk", false, false, false},
        {"ls-R", true, false, false},
        {"ls-R CR LF", true, true, false},
        {"ls-R absolute", true, false, true},
    };
    const char* ungelistet = "r1/fonts/pk/cx/public/cm/cmsl10.300pk";
    for (const Index& ix : indexe) {
        Tds t(std::string("tds_layouts_") + std::to_string(&ix - indexe), "cx");
        for (const char* d : dateien) t.datei(t.fd.ordner, d);
        t.datei(t.fd.ordner, ungelistet);
        if (ix.lsr) {
            const std::string nl = ix.crlf ? "\r\n" : "\n";
            for (const std::string& r : {t.r1, t.r2}) {
                std::string text = "% ls-R -- filename database for kpathsea; do not change this line." + nl;
                for (const char* d : dateien) {
                    std::string rel = d;
                    std::string wurzel = t.fd.ordner + "/" + rel.substr(0, 2);
                    if (wurzel != r) continue;
                    rel = rel.substr(3);
                    size_t s = rel.rfind('/');
                    text += nl + (ix.absolut ? schraeg(r) + "/" : "./") + rel.substr(0, s) + ":" + nl + rel.substr(s + 1) + nl;
                }
                datei_anlegen(r + "/ls-R", PkBytes(text.begin(), text.end()));
            }
        }
        long vorher = tds_lesungen();
        for (const Fall& f : faelle) {
            snprintf(t.fd.doc->suchpfad1, 128, "%s\\%s", t.r1.c_str(), f.modus);
            snprintf(t.fd.doc->suchpfad2, 128, "%s\\%s", t.r2.c_str(), f.modus);
            std::string e = f.erwartet[0] ? schraeg(t.fd.ordner + "/" + f.erwartet) : "";
            EXPECT_EQ(t.such(f.font, f.mag), e) << f.name << " (" << ix.name << ")";
        }
        EXPECT_EQ(t.such("cmsl10", 1000), ix.lsr ? "" : schraeg(t.fd.ordner + "/" + ungelistet)) << ix.name;
        EXPECT_EQ(tds_lesungen() - vorher, 2) << ix.name << ": each root read once";
    }
}

// Each root is read once, however many fonts are looked up.
TEST(TdsSearch, RootsReadOncePerProcess) {
    Tds t("tds_einmal", "cx");
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmr10.300pk");
    long vorher = tds_lesungen();
    for (int i = 0; i < 20; i++) t.such(i % 2 ? "cmr10" : "cmr5", 1000);
    EXPECT_EQ(tds_lesungen() - vorher, 2);  // r1, and r2 (which does not exist)
}

// ls-R names what the root holds; a file it does not list is not seen
// until ls-R changes, and a file it lists but that is gone is passed over.
TEST(TdsSearch, LsRAgainstTheFiles) {
    Tds t("tds_lsr", "cx");
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmr10.300pk");      // listed, present
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmbx10.300pk");     // present, not listed
    t.datei(t.r2, "fonts/pk/cx/public/cm/cmti10.301pk");     // the fallback for cmti10
    std::string lsr =
        "% ls-R\n\n./fonts/pk/cx/public/cm:\ncmr10.300pk\ncmti10.300pk\n\n./fonts/vf/public/ae:\naer10.vf\n";
    datei_anlegen(t.r1 + "/ls-R", PkBytes(lsr.begin(), lsr.end()));
    EXPECT_EQ(t.such("cmr10", 1000), schraeg(t.r1 + "/fonts/pk/cx/public/cm/cmr10.300pk"));
    EXPECT_EQ(t.such("cmbx10", 1000), "") << "a file that ls-R does not list";
    EXPECT_EQ(t.such("cmti10", 1000), schraeg(t.r2 + "/fonts/pk/cx/public/cm/cmti10.301pk"))
        << "listed but gone: the next file within the tolerance";

    // finde_font reads a changed ls-R again when a font is not found.
    lsr += "\n./fonts/pk/cx/public/cm:\ncmbx10.300pk\n";
    datei_anlegen(t.r1 + "/ls-R", PkBytes(lsr.begin(), lsr.end()));
    fnts f{};
    strcpy(f.datei, "cmbx10");
    EXPECT_EQ(finde_font(t.fd.doc, &f, 1000), 1);
    EXPECT_EQ(schraeg(f.datei), schraeg(t.r1 + "/fonts/pk/cx/public/cm/cmbx10.300pk"));
}

// The index of an ls-R kept in a folder of its own: a later process reads
// no ls-R while its size and time stay; a touched, rewritten or missing
// ls-R and a damaged kept file are read afresh, with the same answers.
TEST(TdsSearch, IndexKeptBetweenRuns) {
    Tds t("tds_merk", "cx");
    const std::string merk = t.fd.ordner + "/var";
    std::filesystem::create_directories(merk);
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmr10.300pk");
    t.datei(t.r2, "fonts/pk/modeless/adobe/times/ptmr8r.300pk");
    t.datei(t.r2, "fonts/vf/adobe/times/ptmr7t.vf");
    const std::string l1 = "% ls-R\n\n./fonts/pk/cx/public/cm:\ncmr10.300pk\n";
    const std::string l2 =
        "% ls-R\n\n./fonts/pk/modeless/adobe/times:\nptmr8r.300pk\n\n./fonts/vf/adobe/times:\nptmr7t.vf\n";
    datei_anlegen(t.r1 + "/ls-R", PkBytes(l1.begin(), l1.end()));
    datei_anlegen(t.r2 + "/ls-R", PkBytes(l2.begin(), l2.end()));
    tds_merkordner(merk.c_str());
    auto antworten = [&]() {
        fnts f{};
        strcpy(f.datei, "ptmr7t");
        std::string vf = tds_vfont(t.fd.doc, &f) ? schraeg(f.datei) : "";
        return t.such("cmr10", 1000) + " " + t.such("ptmr8r", 1000) + " " + vf + " " + t.such("cmr12", 1000);
    };
    const std::string erwartet = schraeg(t.r1 + "/fonts/pk/cx/public/cm/cmr10.300pk") + " " +
                                 schraeg(t.r2 + "/fonts/pk/modeless/adobe/times/ptmr8r.300pk") + " " +
                                 schraeg(t.r2 + "/fonts/vf/adobe/times/ptmr7t.vf") + " ";
    struct Lauf {
        const char* name;
        std::function<void()> vorher;
        long lsr_gelesen;  // of the two roots' ls-R files
    };
    const auto r1_datei = [&]() {
        for (const auto& e : std::filesystem::directory_iterator(merk)) return e.path().string();
        return std::string();
    };
    const Lauf laeufe[] = {
        {"first run", [] {}, 2},
        {"second run", [] {}, 0},
        {"ls-R touched",
         [&] {
             auto p = std::filesystem::path(t.r1 + "/ls-R");
             std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) - std::chrono::hours(1));
         },
         1},
        {"after the touch", [] {}, 0},
        {"a kept file cut short",
         [&] {
             for (const auto& e : std::filesystem::directory_iterator(merk))
                 std::filesystem::resize_file(e.path(), std::filesystem::file_size(e.path()) - 1);
         },
         2},
        {"a kept file damaged",
         [&] {
             std::string p = r1_datei();
             std::string text = datei_text(p);
             text[text.size() - 3] ^= 0x20;
             datei_anlegen(p, PkBytes(text.begin(), text.end()));
         },
         1},
        {"all kept again", [] {}, 0},
    };
    for (const Lauf& l : laeufe) {
        l.vorher();
        tds_vergessen();  // as a new process
        long vorher = tds_lesungen(), gemerkt = tds_gemerkte();
        EXPECT_EQ(antworten(), erwartet) << l.name;
        EXPECT_EQ(tds_lesungen() - vorher, l.lsr_gelesen) << l.name;
        EXPECT_EQ(tds_gemerkte() - gemerkt, 2 - l.lsr_gelesen) << l.name;
    }
    // Without the folder nothing is kept or taken.
    tds_merkordner("");
    tds_vergessen();
    long vorher = tds_lesungen();
    EXPECT_EQ(antworten(), erwartet);
    EXPECT_EQ(tds_lesungen() - vorher, 2);
}

TEST(TdsSearch, VirtualFontsAndFallbacks) {
    Tds t("tds_vf", "cx");
    t.datei(t.r2, "fonts/vf/public/ae/aer10.vf");
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmr10.300pk");
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmr7.300pk");
    struct {
        const char* font;
        int32_t mag;
        int16_t ergebnis;
        const char* datei;
        int vf;
    } faelle[] = {
        {"aer10", 1000, 1, "r2/fonts/vf/public/ae/aer10.vf", 1},
        {"cmr7", 1200, 0, "r1/fonts/pk/cx/public/cm/cmr7.300pk", 0},   // design size
        {"cmtt10", 1000, 0, "r1/fonts/pk/cx/public/cm/cmr10.300pk", 0}, // substitute
    };
    for (const auto& c : faelle) {
        fnts f{};
        strcpy(f.datei, c.font);
        EXPECT_EQ(finde_font(t.fd.doc, &f, c.mag), c.ergebnis) << c.font;
        EXPECT_EQ(schraeg(f.datei), schraeg(t.fd.ordner + "/" + c.datei)) << c.font;
        EXPECT_EQ(f.status.vf, c.vf) << c.font;
    }
    // Missing fonts are recorded as the mktexpk lines that make them.
    close_miss();
    EXPECT_EQ(datei_text(t.fd.ordner + "/missing.fnt"),
              "mktexpk --mfmode cx --bdpi 300 --mag 1+60/300 --dpi 360 cmr7\r\n"
              "mktexpk --mfmode cx --bdpi 300 --mag 1+0/300 --dpi 300 cmtt10\r\n");
}

// ---- What the maker is told ----

TEST(TdsMaker, PlaceholdersAndModes) {
    struct {
        const char* geraet;
        int32_t dpi, mag;
        const char* zeile;
    } faelle[] = {
        {"cx", 300, 1000, "cx 300 1+0/300 300 cmr10"},
        {"cx", 300, 1200, "cx 300 1+60/300 360 cmr10"},
        {"cx", 300, 1095, "cx 300 1+29/300 329 cmr10"},
        {"", 101, 1000, "cx 300 0+101/300 101 cmr10"},   // no mode for 101 dpi: cx, magnified
        {"", 600, 1000, "ljfour 600 1+0/600 600 cmr10"}, // the usual mode for 600 dpi
        {"cx", 101, 2000, "cx 300 0+202/300 202 cmr10"},
        {"meindrucker", 360, 1000, "meindrucker 360 1+0/360 360 cmr10"},  // unknown mode: its own resolution
    };
    for (const auto& c : faelle) {
        Tds t("tds_platzhalter", c.geraet, c.dpi);
        MAKER_WERTE w;
        maker_werte(t.fd.doc, c.mag, &w);
        char z[128];
        ASSERT_EQ(maker_zeile("%m %b %g %d %n", &w, "cmr10", z, sizeof z), 1);
        EXPECT_STREQ(z, c.zeile) << c.geraet << " " << c.dpi;
    }
    MAKER_WERTE w{};
    char z[8];
    EXPECT_EQ(maker_zeile("%%d %q", &w, "x", z, sizeof z), 1);
    EXPECT_STREQ(z, "%d %q");
    EXPECT_EQ(maker_zeile("%n%n%n", &w, "abc", z, sizeof z), 0) << "does not fit";
}

TEST(TdsMaker, PlainNames) {
    struct {
        std::string name;
        int schlicht;
    } faelle[] = {
        {"cmr10", 1}, {"ec-lmr10", 1}, {"t1_x", 1}, {"8r", 1}, {"", 0}, {"-rf", 0}, {"_x", 0},
        {"a b", 0}, {"a;b", 0}, {"$(x)", 0}, {"a/b", 0}, {"a\\b", 0}, {"a\"b", 0}, {"x.mf", 0},
        {"\xe4", 0}, {"cmr10\n", 0}, {std::string(64, 'a'), 0}, {std::string(63, 'a'), 1},
    };
    for (const auto& c : faelle) EXPECT_EQ(schlichter_fontname(c.name.c_str()), c.schlicht) << c.name;
}

// ---- kpsewhich as the oracle ----

#ifndef _WIN32
std::string ausgabe(const std::string& befehl) {
    std::string s;
    FILE* p = popen(befehl.c_str(), "r");
    if (!p) return s;
    char b[512];
    while (fgets(b, sizeof b, p)) s += b;
    pclose(p);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

TEST(TdsOracle, SameFileAsKpsewhich) {
    if (ausgabe("command -v kpsewhich").empty() || ausgabe("command -v mktexlsr").empty())
        GTEST_SKIP() << "no kpsewhich or mktexlsr";
    Tds t("tds_oracle", "cx");
    const char* dateien[] = {
        "r1/fonts/pk/cx/public/cm/cmr10.300pk",     "r2/fonts/pk/cx/public/cm/cmr10.300pk",
        "r2/fonts/pk/cx/public/cm/cmr10.360pk",     "r1/fonts/pk/cx/public/cm/cmbx10.432pk",
        "r2/fonts/pk/ljfour/public/cm/cmr10.600pk", "r1/fonts/pk/ljfour/public/cm/dpi600/cmr12.pk",
        "r2/fonts/pk/cx/ams/euler/eufm10.300pk",    "r2/fonts/pk/cx/public/cm/cmr10.329pk",
        "r2/fonts/pk/modeless/adobe/times/ptmr8r.300pk", "r1/fonts/pk/modeless/adobe/helvet/phvr8r.600pk",
    };
    for (const char* d : dateien) t.datei(t.fd.ordner, d);
    // mktexlsr writes the ls-R files: the index then comes from them.
    ausgabe("mktexlsr " + t.r1 + " " + t.r2 + " 2>&1");
    ASSERT_FALSE(datei_text(t.r1 + "/ls-R").empty());
    struct {
        const char* modus;
        const char* font;
        int32_t dpi;
    } faelle[] = {
        {"cx", "cmr10", 300},     {"cx", "cmr10", 360},    {"cx", "cmr10", 329}, {"cx", "cmbx10", 432},
        {"ljfour", "cmr10", 600}, {"ljfour", "cmr12", 600}, {"cx", "eufm10", 300}, {"cx", "cmr10", 361},
        {"ljfour", "cmr10", 300}, {"cx", "cmr10", 450},   {"cx", "ptmr8r", 300}, {"ljfour", "phvr8r", 600},
    };
    std::string env = "cd " + t.fd.ordner + " && TEXMF='{!!" + t.r1 + ",!!" + t.r2 + "}' TEXMFDBS='{" + t.r1 +
                      "," + t.r2 + "}' kpsewhich -format=pk -mode=";
    int verglichen = 0;
    for (const auto& c : faelle) {
        std::string k = ausgabe(env + c.modus + " -dpi=" + std::to_string(c.dpi) + " " + c.font);
        snprintf(t.fd.doc->suchpfad1, 128, "%s\\%s", t.r1.c_str(), c.modus);
        snprintf(t.fd.doc->suchpfad2, 128, "%s\\%s", t.r2.c_str(), c.modus);
        // The resolution asked for as the document's at design size.
        t.fd.doc->h_dpi = c.dpi;
        std::string unsere = t.such(c.font, 1000);
        if (k.empty()) {
            // kpathsea's tolerance is narrower than ours: when it finds
            // nothing, ours may still find a near size, never another font.
            if (!unsere.empty()) EXPECT_NE(unsere.find("/" + std::string(c.font) + "."), std::string::npos);
            continue;
        }
        EXPECT_EQ(unsere, k) << c.font << " " << c.dpi << " " << c.modus;
        verglichen++;
    }
    EXPECT_GE(verglichen, 10);
}
#endif

}  // namespace

// ---- Running the maker ----
#ifndef _WIN32
namespace {

// A stand-in maker: a script that logs its arguments, one per line, then
// does what `rest` says.
std::string stand_in(const std::string& ordner, const std::string& rest) {
    std::string p = ordner + "/maker.sh";
    std::string text = "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> " + ordner + "/maker.log\n" + rest + "\n";
    datei_anlegen(p, PkBytes(text.begin(), text.end()));
    chmod(p.c_str(), 0755);
    return p;
}

int16_t finde(Tds& t, const char* name, int32_t mag, fnts& f) {
    memset(&f, 0, sizeof f);
    snprintf(f.datei, sizeof f.datei, "%s", name);
    return finde_font(t.fd.doc, &f, mag);
}

bool im_protokoll(const Tds& t, const std::string& text) {
    for (const std::string& z : t.fd.protokoll())
        if (z.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(PlatRunProgram, Results) {
    struct {
        const char* name;
        std::vector<const char*> argv;
        int32_t ms;
        int ergebnis;
        const char* ausgabe;
    } faelle[] = {
        {"success", {"true"}, 10000, PROG_OK, ""},
        {"failure", {"false"}, 10000, PROG_FEHLER, ""},
        {"not there", {"bw-no-such-program"}, 10000, PROG_FEHLT, ""},
        {"empty name", {""}, 10000, PROG_FEHLT, ""},
        {"hangs", {"sleep", "30"}, 200, PROG_ZEIT, ""},
        // No shell between: the arguments arrive as they are.
        {"arguments unchanged", {"printf", "%s|", "a b", "$(id)", ";x", "*"}, 10000, PROG_OK, "a b|$(id)|;x|*|"},
        {"output cut to the buffer", {"printf", "%s", "0123456789abcdefghij"}, 10000, PROG_OK, "0123456789abcde"},
    };
    for (auto& c : faelle) {
        c.argv.push_back(nullptr);
        char out[16] = "vorher";
        EXPECT_EQ(plat_run_program(c.argv.data(), c.ms, out, sizeof out), c.ergebnis) << c.name;
        EXPECT_STREQ(out, c.ausgabe) << c.name;
    }
    // A program that starts another one and hangs: both are ended.
    std::string ordner = font_ordner("plat_run");
    std::string p = ordner + "/kind.sh";
    std::string text = "#!/bin/sh\nsleep 30 &\necho $! > " + ordner + "/pid\nwait\n";
    datei_anlegen(p, PkBytes(text.begin(), text.end()));
    chmod(p.c_str(), 0755);
    const char* argv[] = {p.c_str(), nullptr};
    EXPECT_EQ(plat_run_program(argv, 500, nullptr, 0), PROG_ZEIT);
    int pid = atoi(datei_text(ordner + "/pid").c_str());
    ASSERT_GT(pid, 0);
    // Gone, or a zombie that nobody has reaped yet.
    auto laeuft = [&] {
        std::string stat = datei_text("/proc/" + std::to_string(pid) + "/stat");
        size_t k = stat.rfind(')');
        return k != std::string::npos && k + 2 < stat.size() && stat[k + 2] != 'Z';
    };
    for (int i = 0; i < 100 && laeuft(); i++) usleep(10000);
    EXPECT_FALSE(laeuft()) << "the grandchild still runs";
}

TEST(TdsMaker, FailingMakerTriedOncePerFontAndSize) {
    Tds t("tds_maker_fehler", "", 101);
    t.datei(t.r1, "fonts/pk/cx/public/cm/cmr10.101pk");
    std::string maker = stand_in(t.fd.ordner, "exit 1");
    snprintf(FONT_MAKER, sizeof FONT_MAKER, "%s --mfmode %%m --bdpi %%b --mag %%g --dpi %%d %%n", maker.c_str());
    fnts f;
    EXPECT_EQ(finde(t, "cmbx10", 1000, f), 0);
    EXPECT_EQ(finde(t, "cmbx10", 1000, f), 0);
    EXPECT_EQ(finde(t, "cmbx10", 1200, f), 0);
    EXPECT_EQ(schraeg(f.datei), t.r1 + "/fonts/pk/cx/public/cm/cmr10.101pk");
    EXPECT_EQ(datei_text(t.fd.ordner + "/maker.log"),
              "--mfmode\ncx\n--bdpi\n300\n--mag\n0+101/300\n--dpi\n101\ncmbx10\n"
              "--mfmode\ncx\n--bdpi\n300\n--mag\n0+121/300\n--dpi\n121\ncmbx10\n");
    EXPECT_TRUE(im_protokoll(t, "Erzeuge Zeichensatz cmbx10 101 dpi"));
    EXPECT_TRUE(im_protokoll(t, "Zeichensatz nicht erzeugt: cmbx10 121 dpi"));
}

TEST(TdsMaker, MakerThatIsMissingOrHangs) {
    Tds t("tds_maker_haengt", "cx");
    std::string maker = stand_in(t.fd.ordner, "sleep 30");
    maker_wartezeit(300);
    snprintf(FONT_MAKER, sizeof FONT_MAKER, "%s %%n", maker.c_str());
    fnts f;
    finde(t, "cmbx10", 1000, f);
    EXPECT_TRUE(im_protokoll(t, "Zeichensatzprogramm antwortet nicht, abgebrochen: cmbx10 300 dpi"));
    maker_wartezeit(0);
    snprintf(FONT_MAKER, sizeof FONT_MAKER, "bw-no-such-maker %%n");
    finde(t, "cmti10", 1000, f);
    EXPECT_TRUE(im_protokoll(t, "Zeichensatzprogramm nicht gefunden: bw-no-such-maker"));
    close_miss();
    EXPECT_EQ(datei_text(t.fd.ordner + "/missing.fnt"),
              "mktexpk --mfmode cx --bdpi 300 --mag 1+0/300 --dpi 300 cmbx10\r\n"
              "mktexpk --mfmode cx --bdpi 300 --mag 1+0/300 --dpi 300 cmti10\r\n");
}

// A name from the DVI file that is not a plain font name never reaches
// the maker, and the missing-font file gets no command for it.
TEST(TdsMaker, NamesWithShellCharactersNeverRun) {
    Tds t("tds_maker_namen", "cx");
    std::string maker = stand_in(t.fd.ordner, "exit 0");
    snprintf(FONT_MAKER, sizeof FONT_MAKER, "%s %%n", maker.c_str());
    const char* namen[] = {"x;touch pwned", "$(touch pwned)", "-rf", "a b", "`id`", "cm\nr10"};
    fnts f;
    for (const char* n : namen) finde(t, n, 1000, f);
    EXPECT_EQ(datei_text(t.fd.ordner + "/maker.log"), "");
    EXPECT_TRUE(im_protokoll(t, "Zeichensatzname ungeeignet, nicht erzeugt: x;touch pwned"));
    close_miss();
    std::string miss = datei_text(t.fd.ordner + "/missing.fnt");
    EXPECT_EQ(miss.substr(0, 38), "# x;touch pwned in magnification 1000\r") << miss;
    EXPECT_EQ(miss.find("mktexpk"), std::string::npos) << miss;
    EXPECT_NE(miss.find("# cm?r10 in magnification 1000\r\n"), std::string::npos) << miss;
}

// mktexpk with METAFONT into a scratch TEXMFVAR: the font is made, found,
// and a second search makes nothing.
TEST(TdsMaker, RealMktexpkMakesTheFont) {
    if (ausgabe("command -v mktexpk").empty()) GTEST_SKIP() << "no mktexpk";
    Tds t("tds_mktexpk", "", 101);
    std::string var = t.fd.ordner + "/texmf-var";
    ordner_anlegen(var);
    const char* alt = getenv("TEXMFVAR");
    std::string alt_wert = alt ? alt : "";
    setenv("TEXMFVAR", var.c_str(), 1);
    snprintf(t.fd.doc->suchpfad1, 128, "%s\\", var.c_str());
    setze_text(FONT_MAKER, sizeof FONT_MAKER, "mktexpk --mfmode %m --bdpi %b --mag %g --dpi %d %n");
    fnts f;
    EXPECT_EQ(finde(t, "cmr10", 1000, f), 1);
    std::string pfad = schraeg(f.datei);
    const std::string ende = "/fonts/pk/cx/public/cm/cmr10.101pk";
    ASSERT_GT(pfad.size(), ende.size());
    EXPECT_EQ(pfad.substr(pfad.size() - ende.size()), ende) << pfad;
    EXPECT_EQ(pfad.rfind(schraeg(var), 0), 0u) << pfad;
    std::string fixture = std::string(BW_BINARY_DIR) + "/fixtures/pk/cmr10.101pk";
    std::string pkt = "pktype ";
    if (!ausgabe("command -v pktype").empty() && !datei_text(fixture).empty()) {
        // The same glyphs as the fixture made by the build (the comment with the date aside).
        std::string filter = " | grep -v -i 'comment\\|mf-nowin\\|metafont'";
        EXPECT_EQ(ausgabe(pkt + pfad + filter), ausgabe(pkt + fixture + filter));
    }
    long vorher = tds_lesungen();
    EXPECT_EQ(finde(t, "cmr10", 1000, f), 1);
    EXPECT_EQ(tds_lesungen(), vorher) << "nothing read again once the font is there";
    if (alt) setenv("TEXMFVAR", alt_wert.c_str(), 1);
    else unsetenv("TEXMFVAR");
}
#endif
