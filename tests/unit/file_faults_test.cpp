// Files that change under an open document: a DVI file cut short or
// replaced while its pages are read from the file (single-page cache), and
// a protocol file and missing-font file that cannot be written. The
// document reports what it finds and stays usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "engine/open_doc.h"
#include "engine/pages.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/page_docs.h"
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
        if (f.defekt) EXPECT_TRUE(defekt_gemeldet(zeilen));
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
