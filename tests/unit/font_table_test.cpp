// The font table: records made for definitions, selecting a font with its
// use counters, releasing and re-reading a font's data (also when memory
// runs short), the protocol line, and fonts whose file is missing or
// broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "fonts/font_table.h"
#include "fonts/pk_font.h"
#include "platform/platform.h"
#include "tests/support/font_tree.h"
#include "tests/support/pk_bytes.h"

namespace {

// The tests compare these texts with whole entries of the message boxes and the protocol, so
// changing a message in the program means changing it here too, down to the punctuation.
const char* const UNDEFINIERT = "Undefinierter Font! DVI-Datei evt. beschädigt?";
const char* const KEIN_ERSATZ = "Keinen Ersatzzeichensatz gefunden!";
const char* const FORMAT = "Falsches Format in PK-Datei! (Datei defekt?)";
const char* const ZUWENIG = "Zuwenig Speicher";

// Matches a whole entry, not a part of one: a protocol line with extra text before or after the
// message does not count as found.
bool hat(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A document over an EM_TEX tree at 300 dpi whose fonts are small PK files.
struct Tabelle {
    FontDoc fd;
    std::string pfad;
    // Sets up globals as well as the document: VERSION and TREIBER_NAME are program-wide and are
    // not put back afterwards. The 300dpi folder has to exist before font() writes into it.
    explicit Tabelle(const std::string& name) : fd(font_ordner(name)) {
        VERSION = EM_TEX;
        setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "lj");
        fd.doc->h_dpi = 300;
        pfad = fd.ordner + "/fonts/lj";
        // Cut at 127 characters. A longer folder path would make the document search somewhere
        // other than where font() writes its files.
        snprintf(fd.doc->suchpfad1, 128, "%s", pfad.c_str());
        ordner_anlegen(pfad + "/300dpi");
    }
    // Call this before defining a font of that name, because the file is looked up at the
    // definition and not at the first selection.
    void font(const std::string& name, const PkBytes& bytes) {
        datei_anlegen(pfad + "/300dpi/" + name + ".pk", bytes);
    }
    // At-size and design size are equal, so the record's size comes out as 1000, shown as "scaled
    // 1.000" in the protocol. The last argument is the starting bonus that the counter tests
    // calculate with.
    fnts* definiere(int32_t k, const char* name, int32_t chk = 0) {
        return neuer_font(fd.doc, k, chk, 10 << 16, 10 << 16, name, 10);
    }
    DVI_DOC* doc() { return fd.doc; }
};

TEST(FontTable, DefinitionMakesRecord) {
    Tabelle t("table_define");
    t.font("cmr10", pk_klein({'A'}));
    fnts* f = neuer_font(t.doc(), 7, 0x1234, 12 << 16, 10 << 16, "cmr10", 10);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, 7);
    EXPECT_EQ(f->chk_sum, 0x1234);
    EXPECT_EQ(f->at_size, 12 << 16);
    EXPECT_EQ(f->de_size, 10 << 16);
    EXPECT_EQ(f->nachgeladen, 10);
    EXPECT_EQ(f->size, 1200);  // 1000 * 12 / 10
    EXPECT_FALSE(f->status.geladen);
    EXPECT_EQ(f->img, nullptr);
    EXPECT_EQ(f->zeichen, nullptr);
    EXPECT_EQ(t.doc()->max_font, 1);
    // One record is in use, but the pointer array already has room for 32.
    EXPECT_EQ(t.doc()->limit_font, 32);
    EXPECT_EQ(t.doc()->fonts[0], f);

    // The document's magnification multiplies in; a scan keeps no bonus.
    t.doc()->mag = 2000;
    // Equal sizes alone give 1000, so the 2000 here comes from the magnification.
    fnts* g = neuer_font(t.doc(), 8, 0, 10 << 16, 10 << 16, "cmr10", 0);
    EXPECT_EQ(g->size, 2000);
    EXPECT_EQ(g->nachgeladen, 0);
    // A design size below 16 units cannot divide.
    fnts* h = neuer_font(t.doc(), 9, 0, 10 << 16, 3, "cmr10", 10);
    ASSERT_NE(h, nullptr);
}

TEST(FontTable, ArrayGrowsBy32AndKeepsRecords) {
    Tabelle t("table_grow");
    t.font("cmr10", pk_klein({'A'}));
    std::vector<fnts*> alle;
    // 65 is one more than two blocks of 32: the array grows at the 33rd and at the 65th definition
    // and ends with room for 96.
    for (int k = 0; k < 65; ++k) alle.push_back(t.definiere(k, "cmr10"));
    EXPECT_EQ(t.doc()->max_font, 65);
    EXPECT_EQ(t.doc()->limit_font, 96);
    for (int k = 0; k < 65; ++k) {
        // Growing may move the array of pointers but not the records, so an fnts* taken earlier
        // stays valid while more fonts are defined.
        EXPECT_EQ(t.doc()->fonts[k], alle[k]);
        EXPECT_EQ(t.doc()->fonts[k]->id, k);
    }
}

TEST(FontTable, NameLongerThanTheFieldIsCut) {
    Tabelle t("table_longname");
    std::string lang(300, 'x');
    fnts* f = t.definiere(1, lang.c_str());
    ASSERT_NE(f, nullptr);
    // The 300 characters must not push the terminator out: index 127 still holds the zero byte.
    // The definition succeeds although no such font file exists.
    EXPECT_EQ(f->datei[127], 0);
}

TEST(FontTable, SelectionCounters) {
    Tabelle t("table_counters");
    t.font("cmr10", pk_klein({'A'}));
    t.font("cmbx10", pk_klein({'B'}));
    fnts* a = t.definiere(1, "cmr10");
    fnts* b = t.definiere(2, "cmbx10");

    // The first selection reads the file. The count becomes the bonus plus this use, 10 + 1 = 11,
    // and the bonus itself rises by 5 to 15 for the next read.
    lade_font(t.doc(), 1);
    EXPECT_EQ(a->count, 11);
    EXPECT_EQ(a->nachgeladen, 15);
    EXPECT_TRUE(a->status.geladen);
    EXPECT_TRUE(a->status.aktuell);
    EXPECT_EQ(t.doc()->a_font, a);
    // An index into the fonts array, not the font number: number 1 was defined first and so sits
    // at 0.
    EXPECT_EQ(t.doc()->font, 0);
    // A sixth of the at-size in whole units: 655360 / 6 = 109226.
    EXPECT_EQ(t.doc()->font_space, (10 << 16) / 6);
    EXPECT_EQ(a->start, 'A');

    lade_font(t.doc(), 1);  // already current: nothing changes
    EXPECT_EQ(a->count, 11);

    lade_font(t.doc(), 2);
    EXPECT_FALSE(a->status.aktuell);
    EXPECT_TRUE(b->status.aktuell);
    EXPECT_EQ(t.doc()->font, 1);
    lade_font(t.doc(), 1);
    EXPECT_EQ(a->count, 12);
    EXPECT_EQ(a->nachgeladen, 15);  // not read again

    // Released and selected again: read again with the higher bonus.
    lade_font(t.doc(), 2);
    font_free(t.doc(), a);
    EXPECT_FALSE(a->status.geladen);
    // The count restarts from the bonus instead of adding to the old 12: 15 + 1 = 16, and the
    // bonus goes on to 20. Font 2 was selected before the release because selecting the current
    // font does nothing, which would have left font 1 unread.
    lade_font(t.doc(), 1);
    EXPECT_EQ(a->count, 16);
    EXPECT_EQ(a->nachgeladen, 20);
    EXPECT_TRUE(a->status.geladen);
    EXPECT_EQ(a->start, 'A');
    std::vector<std::string> prot = t.fd.protokoll();
    // One line per actual read: the selections that found the font loaded wrote nothing.
    EXPECT_EQ(std::count(prot.begin(), prot.end(), "Lade Font: cmr10 (scaled 1.000)"), 2);
}

TEST(FontTable, UndefinedNumberKeepsCurrentFont) {
    Tabelle t("table_undefined");
    USER = DAU;
    t.font("cmr10", pk_klein({'A'}));
    fnts* a = t.definiere(1, "cmr10");
    lade_font(t.doc(), 1);
    // No definition has number 99. The message goes to both the box and the protocol, and the
    // pointer and index of the current font stay as they were.
    lade_font(t.doc(), 99);
    EXPECT_EQ(t.doc()->a_font, a);
    EXPECT_EQ(t.doc()->font, 0);
    EXPECT_TRUE(hat(box_texte(), UNDEFINIERT));
    EXPECT_TRUE(hat(t.fd.protokoll(), UNDEFINIERT));
}

TEST(FontTable, FirstOfTwoEqualNumbers) {
    Tabelle t("table_twice");
    t.font("cmr10", pk_klein({'A'}));
    t.font("cmbx10", pk_klein({'B'}));
    fnts* a = t.definiere(5, "cmr10");
    t.definiere(5, "cmbx10");
    lade_font(t.doc(), 5);
    EXPECT_EQ(t.doc()->a_font, a);
    // The search returns the index of the first match, or -1 when there is none. A later
    // definition with the same number gets a record, but its number does not lead to it.
    EXPECT_EQ(suche_font(t.doc(), 5), 0);
    EXPECT_EQ(suche_font(t.doc(), 6), -1);
}

TEST(FontTable, FreeReleasesDataKeepsRecord) {
    Tabelle t("table_free");
    t.font("cmr10", pk_klein({'A', 'B', 'C'}));
    fnts* a = t.definiere(1, "cmr10");

    // Not loaded: only the bit.
    a->status.geladen = 1;
    std::string datei = a->datei;
    font_free(t.doc(), a);
    EXPECT_FALSE(a->status.geladen);
    EXPECT_EQ(std::string(a->datei), datei);
    EXPECT_EQ(a->zeichen, nullptr);
    EXPECT_EQ(a->img, nullptr);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->nachgeladen, 10);

    lade_font(t.doc(), 1);
    ASSERT_NE(a->zeichen, nullptr);
    // Decoded glyphs go with the font (the sanitizer sees any leak).
    for (int32_t i = 0; i < a->ende - a->start; ++i) {
        ZCHN* z = &a->zeichen[i];
        // Each row is rounded up to whole bytes before multiplying by the height: a width of 10
        // gives (10 + 7) / 8 = 2 bytes per row. The buffer comes from plat_alloc because font_free
        // gives it back with the font.
        z->daten = (uint8_t*)plat_alloc((size_t)((z->w + 7) / 8 * z->h));
        decode_pk_char(t.doc(), z);
    }
    font_free(t.doc(), a);
    EXPECT_EQ(a->zeichen, nullptr);
    EXPECT_EQ(a->img, nullptr);
    EXPECT_FALSE(a->status.geladen);
    // A released font can therefore still be the current one, and selecting it again at once would
    // not read it. Another font has to be selected in between.
    EXPECT_TRUE(a->status.aktuell);  // untouched
    EXPECT_EQ(a->start, 'A');
    // The end is one past the last character code, so ende - start is the length of the table,
    // here 3.
    EXPECT_EQ(a->ende, 'C' + 1);
    EXPECT_EQ(a->id, 1);
}

TEST(FontTable, FreeOfVirtualFontReleasesLocalFonts) {
    Tabelle t("table_free_vf");
    t.font("cmr10", pk_klein({'A'}));
    fnts* lokal = (fnts*)plat_alloc(sizeof(fnts));
    // lese_font is called directly here, without a definition or a search, so the path and the
    // sizes have to be filled in first.
    snprintf(lokal->datei, sizeof lokal->datei, "%s/300dpi/cmr10.pk", t.pfad.c_str());
    lokal->at_size = lokal->de_size = 10 << 16;
    lese_font(t.doc(), lokal);
    lokal->status.geladen = 1;
    ASSERT_NE(lokal->zeichen, nullptr);

    fnts vf{};
    vf.status.vf = 1;
    vf.status.geladen = 1;
    vf.vfonts = (fnts**)plat_alloc(sizeof(fnts*));
    vf.vfonts[0] = lokal;
    vf.max_vfonts = 1;
    font_free(t.doc(), &vf);
    EXPECT_FALSE(vf.status.geladen);
    EXPECT_EQ(vf.vfonts[0], lokal);  // the record stays
    EXPECT_EQ(lokal->zeichen, nullptr);
    EXPECT_EQ(lokal->img, nullptr);
    EXPECT_FALSE(lokal->status.geladen);
    // font_free released only the glyph data. The local record and the pointer array still belong
    // to the test, and vf itself lies on the stack.
    plat_free(lokal);
    plat_free(vf.vfonts);
}

TEST(FontTable, ProtocolLine) {
    const struct {
        const char* name;
        uint16_t size;
        const char* zeile;
    } faelle[] = {
        {"cmr10", 1000, "Lade Font: cmr10 (scaled 1.000)"},
        {"cmbx12", 833, "Lade Font: cmbx12 (scaled 0.833)"},
        {"cmr10", 1095, "Lade Font: cmr10 (scaled 1.095)"},
        {"averylong", 40000, "Lade Font: averylong (scaled 40.000)"},
        {"", 65535, "Lade Font:  (scaled 65.535)"},
    };
    Tabelle t("table_message");
    for (auto& c : faelle) {
        fnts f{};
        // Copies at most nine characters; "averylong" fills that exactly.
        snprintf(f.name, 10, "%s", c.name);
        // The size is in thousandths, and the part after the point is padded to three digits: 1095
        // is 1 and 95, shown as 1.095.
        f.size = c.size;
        font_message(t.doc(), "Lade Font:", &f);
        EXPECT_EQ(t.fd.protokoll().back(), c.zeile) << c.name;
    }
    // All sixteen bytes of the name set: still nine characters shown.
    fnts f{};
    // Leaves no terminator in the name, so the output has to be limited by length and not by
    // looking for a zero byte.
    memset(f.name, 'n', sizeof f.name);
    f.size = 1000;
    font_message(t.doc(), "Lagere Zeichensatz aus:", &f);
    EXPECT_EQ(t.fd.protokoll().back(), "Lagere Zeichensatz aus: nnnnnnnnn (scaled 1.000)");
}

// ---- Memory ----

// A font image of about `groesse` bytes: a long special, then characters.
PkBytes grosser_font(int code, size_t groesse) {
    PkBytes v = pk_pre(10 << 20, 0);
    v.push_back(241);  // xxx2
    // The length field has two bytes, so groesse can be at most 65535.
    pk_be(v, (uint32_t)groesse, 2);
    v.insert(v.end(), groesse, 0);
    PkBytes rest = pk_klein({code});
    // Drops the preamble that pk_klein writes, since one is already in front. This works only
    // while that preamble is as long as the one from pk_pre().
    v.insert(v.end(), rest.begin() + (long)pk_pre().size(), rest.end());  // characters, post
    return v;
}

TEST(FontTableMemory, ReleasesAnotherFontAndReadsItAgain) {
    Tabelle t("table_memory");
    t.font("fa", grosser_font('a', 30000));
    t.font("fb", grosser_font('b', 30000));
    t.font("fc", grosser_font('c', 30000));
    fnts* a = t.definiere(1, "fa");
    fnts* b = t.definiere(2, "fb");
    fnts* c = t.definiere(3, "fc");
    lade_font(t.doc(), 1);
    lade_font(t.doc(), 2);
    ASSERT_EQ(a->start, 'a');
    // Room for less than one more font.
    plat_set_memory_budget(plat_memory_in_use() + 20000);
    // About 20000 bytes are free and the image needs over 30000. Font 2 is current, which leaves
    // font 1 to give way; its 30000 bytes bring the room to about 50000.
    lade_font(t.doc(), 3);
    EXPECT_TRUE(c->status.geladen);
    ASSERT_NE(c->zeichen, nullptr);
    EXPECT_EQ(c->start, 'c');
    EXPECT_FALSE(a->status.geladen);  // released for it
    EXPECT_EQ(a->img, nullptr);
    EXPECT_TRUE(b->img != nullptr);   // the font in use is kept
    EXPECT_TRUE(hat(t.fd.protokoll(), "Lagere Zeichensatz aus: fa (scaled 1.000)"));

    // Selected again, the released font is read again.
    lade_font(t.doc(), 1);
    // Zero lifts the limit. The read just before still ran under it, with only some 20000 bytes
    // free, so it too needed another font's memory.
    plat_set_memory_budget(0);
    EXPECT_TRUE(a->status.geladen);
    ASSERT_NE(a->zeichen, nullptr);
    EXPECT_EQ(a->start, 'a');
    // Two reads have raised the bonus, 10 + 5 + 5 = 20, and the count restarted at 15 + 1 = 16.
    EXPECT_EQ(a->nachgeladen, 20);
    EXPECT_EQ(a->count, 16);
}

// Too little memory for the file image, or for the character table: the
// font is given up with the message, and read at a later selection once
// there is memory again.
TEST(FontTableMemory, TooLittleMemoryGivesUpAndRetriesLater) {
    // With 1000 bytes the image of just over 30000 does not fit. With 30200 it does, but fewer
    // than 200 bytes are left for the character table, so an image already read has to be given
    // back.
    for (size_t frei : {1000, 30000 + 200}) {
        SCOPED_TRACE(frei);
        Tabelle t("table_nomem");
        t.font("fa", grosser_font('a', 30000));
        t.font("fb", pk_klein({'b'}));
        fnts* a = t.definiere(1, "fa");
        fnts* b = t.definiere(2, "fb");
        // Makes the only other font the current one, so there is nothing that may be released to
        // make room.
        lade_font(t.doc(), 2);
        plat_set_memory_budget(plat_memory_in_use() + frei);
        lade_font(t.doc(), 1);
        // The limit is global; it is lifted before the checks so that they and the later reads run
        // without it.
        plat_set_memory_budget(0);
        // The selection itself goes through although the read failed: the font is current but not
        // loaded.
        EXPECT_EQ(t.doc()->a_font, a);
        EXPECT_FALSE(a->status.geladen);
        EXPECT_EQ(a->img, nullptr);
        EXPECT_EQ(a->zeichen, nullptr);
        // An empty range, so a loop over the characters runs zero times and does not touch the
        // null table.
        EXPECT_EQ(a->start, a->ende);
        EXPECT_TRUE(hat(t.fd.protokoll(), ZUWENIG));
        EXPECT_TRUE(b->status.geladen);  // the font in use was kept

        lade_font(t.doc(), 1);  // still current: not tried again
        EXPECT_FALSE(a->status.geladen);
        // Moves the current mark away, so that the next selection of font 1 counts as a new one
        // and tries the file again.
        lade_font(t.doc(), 2);
        lade_font(t.doc(), 1);
        EXPECT_TRUE(a->status.geladen);
        ASSERT_NE(a->zeichen, nullptr);
        EXPECT_EQ(a->start, 'a');
    }
}

// ---- Missing and broken font files ----

struct KaputtFall {
    // Becomes part of the folder name and of the test name, so it must be unique and use only
    // letters, digits and underscores.
    const char* name;
    bool datei;        // false: the file is removed after the search
    PkBytes bytes;
    const char* meldung;
    int zeichen;       // characters that stay usable
};

// Holds no state of its own; each case builds a fresh Tabelle in its own folder.
class FontTableBroken : public ::testing::TestWithParam<KaputtFall> {};

TEST_P(FontTableBroken, ReportsAndStaysEmpty) {
    const KaputtFall& c = GetParam();
    Tabelle t(std::string("broken_") + c.name);
    USER = DAU;
    t.font("bad", c.bytes);
    fnts* f = t.definiere(1, "bad");
    // Shows that the search at the definition found the file, which the "missing" case needs
    // before it removes it. The path is stored with backslashes after the search folder.
    ASSERT_EQ(std::string(f->datei), t.pfad + "\\300dpi\\bad.pk");
    if (!c.datei) remove((t.pfad + "/300dpi/bad.pk").c_str());
    lade_font(t.doc(), 1);
    // Unlike a lack of memory, a missing or broken file leaves the font marked as loaded, merely
    // with few or no characters.
    EXPECT_TRUE(f->status.geladen);
    EXPECT_TRUE(hat(box_texte(), c.meldung)) << c.name;
    EXPECT_TRUE(hat(t.fd.protokoll(), c.meldung)) << c.name;
    int n = 0;
    // Counts the table entries that point to a character packet; fpos is 0 for a code without one.
    // The null check covers fonts that got no table at all.
    for (int32_t i = 0; f->zeichen && i < f->ende - f->start; ++i) n += f->zeichen[i].fpos != 0;
    EXPECT_EQ(n, c.zeichen) << c.name;
    if (!f->zeichen) {
        EXPECT_EQ(f->start, f->ende) << c.name;
    }
}

// Keeps the first n bytes of a two-character font. n must not exceed its length, or resize would
// add zeros instead of cutting.
PkBytes abgeschnitten(size_t n) {
    PkBytes v = pk_klein({'A', 'B'});
    v.resize(n);
    return v;
}

PkBytes ohne_pre() {
    PkBytes v = pk_klein({'A'});
    // The bytes left begin directly with the first character packet.
    v.erase(v.begin(), v.begin() + (long)pk_pre().size());
    return v;
}

// The last value of a case is the number of characters left. Cutting 5 bytes into the second
// packet leaves the first one whole, so 'A' survives and the count is 1. The "only_specials" bytes
// are valid PK commands, a one-byte special, a no-op and the postamble, but there is no preamble
// before them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontTableBroken,
    ::testing::Values(
        KaputtFall{"missing", false, pk_klein({'A'}), KEIN_ERSATZ, 0},
        KaputtFall{"empty", true, {}, FORMAT, 0},
        KaputtFall{"text", true, {'h', 'e', 'l', 'l', 'o', '\n'}, FORMAT, 0},
        KaputtFall{"no_preamble", true, ohne_pre(), FORMAT, 0},
        KaputtFall{"truncated_preamble", true, abgeschnitten(20), FORMAT, 0},
        // The second character packet (12 bytes, like the first) cut short.
        KaputtFall{"truncated_second_char", true, abgeschnitten(pk_pre().size() + 12 + 5), FORMAT,
                   1},
        KaputtFall{"only_specials", true, {240, 1, 'x', 246, 245}, FORMAT, 0}),
    [](const ::testing::TestParamInfo<KaputtFall>& i) { return std::string(i.param.name); });

}  // namespace
