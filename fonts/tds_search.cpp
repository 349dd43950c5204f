// Fonts of TDS roots, looked up in the roots' indexes.
#include "fonts/tds_search.h"

#include <cstring>

#include "core/dvi_doc.h"
#include "fonts/tds_index.h"

namespace {

struct WURZELN {
    char w1[128], w2[128], modus[32];
};

// "<root>\<mode>": the root before the last "\", the mode after it.
void teile(const char* suchpfad, char* wurzel, char* modus, size_t modus_groesse) {
    // With "C:\tex\cx" the root is "C:\tex" and the mode "cx"; without a backslash the whole path
    // is the root and the mode stays empty.
    const char* s = strrchr(suchpfad, '\\');
    size_t n = s ? (size_t)(s - suchpfad) : strlen(suchpfad);
    memcpy(wurzel, suchpfad, n);
    wurzel[n] = 0;
    const char* m = s ? s + 1 : "";
    size_t l = strlen(m);
    if (l >= modus_groesse) l = modus_groesse - 1;
    memcpy(modus, m, l);
    modus[l] = 0;
}

// Both roots share one mode, that of suchpfad1; the mode split off suchpfad2 lands in m2 and is
// dropped.
void wurzeln(const DVI_DOC* doc, WURZELN* w) {
    char m2[32];
    teile(doc->suchpfad1, w->w1, w->modus, sizeof w->modus);
    teile(doc->suchpfad2, w->w2, m2, sizeof m2);
}

}  // namespace

int16_t tds_font_datei(DVI_DOC* doc, int32_t mag, int16_t toleranz, fnts* font) {
    WURZELN w;
    wurzeln(doc, &w);
    // At 300 dpi, mag 1200 gives r = 360 and toleranz 50 gives t = 15; the products are formed in
    // 64 bits before the division.
    int32_t r = (int32_t)((int64_t)doc->h_dpi * mag / 1000);
    int32_t t = (int32_t)((int64_t)doc->h_dpi * toleranz / 1000);
    char pfad[128];
    if (!tds_finde_pk(w.w1, w.w2, font->datei, w.modus, r, t, pfad)) return 0;
    // datei is the name searched for until a hit replaces it, so a miss leaves it usable for
    // another search.
    strcpy(font->datei, pfad);
    return 1;
}

int16_t tds_vfont(DVI_DOC* doc, fnts* font) {
    WURZELN w;
    wurzeln(doc, &w);
    char pfad[128];
    if (!tds_finde_vf(w.w1, w.w2, font->datei, pfad)) return 0;
    strcpy(font->datei, pfad);
    // The hit is a file of its own, read from its start, not a stretch of a font library.
    font->status.flib = 0;
    font->status.vf = 1;
    font->offset = 0;
    return 1;
}

int16_t tds_neu_lesen(DVI_DOC* doc) {
    WURZELN w;
    wurzeln(doc, &w);
    return (int16_t)tds_auffrischen(w.w1, w.w2);
}
