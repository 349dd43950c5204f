// Every small fixture document, virtual fonts among them, rendered under a
// memory budget stepped down from ample to nothing, with the whole-file
// cache and without: each page comes out as with unlimited memory, or as
// its top strip, or the shortage is reported as "Zuwenig Speicher"; with
// nothing to spare not even the record is made; and whatever the budget,
// releasing the document gives back all the memory it took, the local
// fonts of its virtual fonts too.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/fnts.h"
#include "core/settings.h"
#include "engine/document.h"
#include "core/dvi_doc.h"
#include "engine/open_doc.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "tests/support/test_doc.h"

namespace {

std::string fixture(const std::string& name) { return std::string(BW_BINARY_DIR) + "/fixtures/" + name; }

bool vorhanden(const std::string& pfad) { return !file_text(pfad).empty(); }

struct Budget {
    ~Budget() { plat_set_memory_budget(0); }
};

// A byte held while a budget is stepped, so that the memory in use is
// never 0: a budget of what is in use then leaves nothing, where a budget
// of 0 would switch the budget off.
struct Anker {
    void* p = plat_alloc(1);
    ~Anker() { plat_free(p); }
};

// The fixture fonts for a document record made next.
void fixture_fonts(int32_t less_mem) {
    VERSION = EM_TEX;
    std::string baum = fixture("trees/emtex");
    setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    LESS_MEM = less_mem;
    USER = EX;
}

struct Seite {
    std::vector<uint8_t> bits;
    int16_t parts = 0;
};

// Opens the document and renders every page; the pages as rendered.
std::vector<Seite> alle_seiten(TestDoc& t) {
    std::vector<Seite> out;
    if (open_doc(t.doc, 0) != 1 || !t.doc->seiten) return out;
    goto_page(t.doc, KEINE_SEITE);
    for (int32_t i = 0; t.doc->seiten && i < t.doc->limit_seiten && t.doc->seiten[i]; ++i) {
        read_it(t.doc, i);
        Seite s;
        SEITE* r = t.doc->seiten ? t.doc->seiten[i] : nullptr;
        if (r && r->bitmap) {
            s.bits.assign(r->bitmap, r->bitmap + 2 * r->wweite * r->hoehe);
            s.parts = r->parts;
        }
        out.push_back(s);
    }
    return out;
}

// The page whole, or the first rows of it when it was split into strips.
bool wie_vorlage(const Seite& ist, const Seite& soll) {
    if (ist.bits.empty() || ist.bits.size() > soll.bits.size()) return false;
    if (ist.parts == 1 && ist.bits.size() != soll.bits.size()) return false;
    return std::equal(ist.bits.begin(), ist.bits.end(), soll.bits.begin());
}

// Page 1 with unlimited memory, the other pages with `frei` bytes more
// than were in use after it, then page 1 once more with unlimited memory
// after its bitmap was given up: the pages in that order.
std::vector<Seite> alle_seiten_mit_budget(TestDoc& t, size_t frei) {
    std::vector<Seite> out;
    auto zeichnen = [&](int32_t i) {
        read_it(t.doc, i);
        Seite s;
        SEITE* r = t.doc->seiten && i < t.doc->limit_seiten ? t.doc->seiten[i] : nullptr;
        if (r && r->bitmap) {
            s.bits.assign(r->bitmap, r->bitmap + 2 * r->wweite * r->hoehe);
            s.parts = r->parts;
        }
        out.push_back(s);
        return r;
    };
    if (open_doc(t.doc, 0) != 1 || !t.doc->seiten) return out;
    goto_page(t.doc, KEINE_SEITE);
    zeichnen(0);
    plat_set_memory_budget(plat_memory_in_use() + frei);
    for (int32_t i = 1; t.doc->seiten && i < t.doc->limit_seiten && t.doc->seiten[i]; ++i) zeichnen(i);
    plat_set_memory_budget(0);
    if (t.doc->seiten && t.doc->seiten[0]) {
        free_bitmap(t.doc->seiten[0]);
        zeichnen(0);
    }
    return out;
}

// A protocol line tells that one of the virtual fonts `vfs` was given up.
bool vf_freigegeben(const std::vector<std::string>& protokoll, const std::vector<std::string>& vfs) {
    for (const std::string& z : protokoll) {
        if (z.compare(0, 23, "Lagere Zeichensatz aus:") != 0) continue;
        for (const std::string& v : vfs)
            if (z.find(" " + v + " ") != std::string::npos) return true;
    }
    return false;
}

TEST(MemorySweep, EveryFixtureRendersOrReportsAtEveryBudget) {
    int geprueft = 0;
    bool streifen = false, mangel = false;
    for (const char* name : {"plain_fonts", "magnified", "latex_article", "vf_own", "vf_ae"}) {
        std::string dvi = fixture(std::string("dvi/") + name + ".dvi");
        if (!vorhanden(dvi)) continue;
        for (int32_t less_mem : {0, 1}) {
            std::vector<Seite> soll;
            size_t reichlich;
            {
                TestDoc t;
                fixture_fonts(less_mem);
                size_t vorher = plat_memory_in_use();
                t.record(dvi);
                soll = alle_seiten(t);
                reichlich = plat_memory_in_use() - vorher + 65536;
            }
            ASSERT_FALSE(soll.empty()) << name;
            for (int schritt = 12; schritt >= 0; --schritt) {
                size_t frei = reichlich * (size_t)schritt / 12;
                std::string fall = std::string(name) + ", less_mem " + std::to_string(less_mem) + ", " +
                                   std::to_string(frei) + " bytes";
                TestDoc t;
                fixture_fonts(less_mem);
                Budget b;
                Anker a;
                ASSERT_TRUE(a.p) << fall;
                size_t vorher = plat_memory_in_use();
                plat_set_memory_budget(vorher + frei);
                bool gemacht = true;
                try {
                    t.record(dvi);
                } catch (const std::runtime_error&) {
                    gemacht = false;
                }
                std::vector<Seite> ist;
                if (gemacht) ist = alle_seiten(t);
                std::vector<std::string> protokoll = t.release();
                plat_set_memory_budget(0);
                EXPECT_EQ(plat_memory_in_use(), vorher) << fall;
                if (frei == 0) {
                    EXPECT_FALSE(gemacht) << fall << ": a record made without memory";
                    EXPECT_TRUE(ist.empty()) << fall;
                    continue;
                }
                if (!gemacht) {
                    ADD_FAILURE() << fall << ": no memory for the record";
                    continue;
                }
                bool gemeldet = has_line(protokoll, "Zuwenig Speicher");
                mangel = mangel || gemeldet;
                if (schritt == 12) {
                    EXPECT_FALSE(gemeldet) << fall;
                }
                if (ist.size() != soll.size()) {
                    EXPECT_TRUE(gemeldet) << fall << ": " << ist.size() << " pages of " << soll.size();
                    continue;
                }
                for (size_t i = 0; i < ist.size(); ++i) {
                    if (!wie_vorlage(ist[i], soll[i])) {
                        EXPECT_TRUE(gemeldet) << fall << ": page " << i + 1;
                    }
                    if (ist[i].parts > 1 && wie_vorlage(ist[i], soll[i])) streifen = true;
                }
                geprueft++;
            }
        }
    }
    if (!geprueft) GTEST_SKIP() << "fixtures not built";
    EXPECT_TRUE(mangel) << "no budget ran short";
    EXPECT_TRUE(streifen) << "no budget split a page into strips";
}

// A virtual font given up by memory reclamation while a later page is
// read, and read again for the first page drawn once more: every page as
// with unlimited memory. The budget for the later pages steps down until
// a virtual font had to go; page 1 is drawn before and after it.
TEST(MemorySweep, VirtualFontReleasedBetweenPagesRendersTheSamePages) {
    bool vf_wieder_gelesen = false;
    int geprueft = 0;
    for (const char* name : {"vf_own", "vf_ae"}) {
        std::string dvi = fixture(std::string("dvi/") + name + ".dvi");
        if (!vorhanden(dvi)) continue;
        std::vector<Seite> soll;
        {
            TestDoc t;
            fixture_fonts(1);
            t.record(dvi);
            soll = alle_seiten(t);
        }
        ASSERT_GE(soll.size(), 2u) << name;
        for (size_t frei = 0; frei <= 400000; frei += 8000) {
            std::string fall = std::string(name) + ", " + std::to_string(frei) + " bytes";
            TestDoc t;
            fixture_fonts(1);  // no whole-file cache: fonts are the first to go
            Budget b;
            t.record(dvi);
            std::vector<Seite> ist = alle_seiten_mit_budget(t, frei);
            // The virtual fonts of the document, by name.
            std::vector<std::string> vfs;
            for (int32_t i = 0; t.doc->fonts && i < t.doc->max_font; ++i)
                if (t.doc->fonts[i] && t.doc->fonts[i]->status.vf) vfs.push_back(t.doc->fonts[i]->name);
            std::vector<std::string> protokoll = t.release();
            bool gemeldet = has_line(protokoll, "Zuwenig Speicher");
            if (ist.size() != soll.size() + 1) {
                EXPECT_TRUE(gemeldet) << fall << ": " << ist.size() << " drawings";
                continue;
            }
            for (size_t i = 0; i < ist.size(); ++i) {
                const Seite& vorlage = soll[i < soll.size() ? i : 0];
                if (!wie_vorlage(ist[i], vorlage)) {
                    EXPECT_TRUE(gemeldet) << fall << ": drawing " << i + 1;
                }
            }
            bool alle_ganz = !gemeldet && ist.back().parts == 1 && ist.back().bits == soll[0].bits;
            if (alle_ganz && vf_freigegeben(protokoll, vfs)) vf_wieder_gelesen = true;
            geprueft++;
        }
    }
    if (!geprueft) GTEST_SKIP() << "fixtures not built";
    EXPECT_TRUE(vf_wieder_gelesen) << "no budget made a virtual font go and come back";
}

}  // namespace
