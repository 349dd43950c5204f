// Reading a rewritten DVI file again, without a window: the new record
// shows the physical page that was shown, or the new file's last page
// when the file got shorter; and a trailer is complete only when its
// pointers lead to a postamble and to a last page that starts with bop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "engine/pages.h"
#include "engine/reload.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

namespace {

const int32_t VIERTEL_ZOLL = DVI_INCH / 4;

// Pages numbered erste, erste + 1, ...; physical page k (from 0) holds a
// rule k + 1 quarter inches wide, so that the page shown can be told by
// its ink: (k + 1) * 75 pixels at 300 dpi.
std::vector<uint8_t> seiten(int n, int32_t erste) {
    DviWriter w;
    w.pre();
    for (int k = 0; k < n; ++k) {
        w.bop(erste + k);
        w.push();
        w.down(DVI_INCH / 2);
        w.rule(4 * 65536, (k + 1) * VIERTEL_ZOLL, true);
        w.pop();
        w.eop();
    }
    return w.finish();
}

// Width of the widest run of ink in a row of the page's bitmap.
int32_t tinte_breite(const SEITE* s) {
    int32_t best = 0;
    for (int32_t y = 0; y < s->hoehe; ++y) {
        const uint8_t* z = s->bitmap + (size_t)y * 2 * s->wweite;
        int32_t lauf = 0;
        for (int32_t x = 0; x < 16 * s->wweite; ++x) {
            lauf = (z[x / 8] & (0x80 >> (x % 8))) ? lauf + 1 : 0;
            if (lauf > best) best = lauf;
        }
    }
    return best;
}

struct NeuFall {
    const char* name;
    int alt_seiten, gezeigt;  // the old file's pages, the one shown (from 0)
    int neu_seiten;
    int32_t soll;             // the physical page shown after reading
};

TEST(Reload, SamePageOrTheLastOfAShorterFile) {
    const NeuFall faelle[] = {
        {"same length", 5, 2, 5, 2},
        {"longer", 3, 2, 6, 2},
        {"shorter, page still there", 5, 1, 3, 1},
        {"shorter, page beyond the end", 5, 4, 2, 1},
        {"shorter, the page shown was the first one past the end", 5, 3, 3, 2},
        {"one page left", 4, 3, 1, 0},
    };
    for (const NeuFall& f : faelle) {
        TestDoc t;
        t.file(seiten(f.alt_seiten, 1), "neu_lesen.dvi");
        ASSERT_EQ(open_doc(t.doc, 0), 1) << f.name;
        ASSERT_EQ(read_page(t.doc, f.gezeigt), 0) << f.name;
        ASSERT_EQ(t.doc->dseite, f.gezeigt) << f.name;
        write_temp_file(seiten(f.neu_seiten, 101), "neu_lesen.dvi");
        ASSERT_EQ(dvi_vollstaendig(t.path.c_str()), 1) << f.name;
        DVI_DOC* neu = lies_neu(t.doc);
        ASSERT_NE(neu, nullptr) << f.name;
        EXPECT_EQ(neu->dseite, f.soll) << f.name;
        EXPECT_EQ(neu->limit_seiten, f.neu_seiten) << f.name;
        const SEITE* s = neu->dseite >= 0 && neu->dseite < neu->limit_seiten ? neu->seiten[neu->dseite] : nullptr;
        ASSERT_NE(s, nullptr) << f.name;
        EXPECT_EQ(s->nr, 101 + f.soll) << f.name;
        ASSERT_NE(s->bitmap, nullptr) << f.name;
        EXPECT_NEAR(tinte_breite(s), (f.soll + 1) * 75, 1) << f.name;
        FreeDoc(neu);
    }
}

// The last-page pointer of the postamble: only a bop before the postamble
// makes the file complete.
// The document read again keeps the layout it was shown with, not the
// settings changed meanwhile: its pages are compared like with like.
TEST(Reload, KeepsTheDocumentsLayout) {
    TestDoc t;
    t.file(seiten(3, 1), "neu_lesen.dvi");
    ASSERT_EQ(open_doc(t.doc, 0), 1);
    ASSERT_EQ(t.doc->status.layout, 0u);
    int32_t layout = LAYOUT_ON, modulo = MODULO_FAKTOR;
    LAYOUT_ON = 1;
    MODULO_FAKTOR = 2;
    DVI_DOC* neu = lies_neu(t.doc);
    LAYOUT_ON = layout;
    MODULO_FAKTOR = (int16_t)modulo;
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->status.layout, 0u);
    EXPECT_EQ(neu->modulo_fkt, t.doc->modulo_fkt);
    FreeDoc(neu);
}

TEST(Reload, LastPagePointerMustPointAtABop) {
    std::vector<uint8_t> gut = seiten(3, 1);
    int32_t post = post_offset(gut);
    ASSERT_GT(post, 0);
    int32_t letzte = (int32_t)((uint32_t)gut[(size_t)post + 1] << 24 | (uint32_t)gut[(size_t)post + 2] << 16 |
                               (uint32_t)gut[(size_t)post + 3] << 8 | gut[(size_t)post + 4]);
    ASSERT_EQ(gut[(size_t)letzte], 139);
    const struct {
        const char* name;
        int32_t zeiger;
        int16_t soll;
    } faelle[] = {
        {"the last bop", letzte, 1},
        {"one byte into the last page", letzte + 1, 0},
        {"the page before's eop", letzte - 1, 0},
        {"the postamble itself", post, 0},
        {"inside the preamble", 3, 0},
        {"past the end of the file", (int32_t)gut.size() + 40, 0},
    };
    for (const auto& f : faelle) {
        std::vector<uint8_t> b = gut;
        poke_long(b, (size_t)post + 1, f.zeiger);
        std::string pfad = write_temp_file(b, "letzte_seite.dvi");
        EXPECT_EQ(dvi_vollstaendig(pfad.c_str()), f.soll) << f.name;
    }
}

}  // namespace
