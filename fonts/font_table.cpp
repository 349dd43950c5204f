// The document's font table: making records for definitions, selecting
// a font (reading it on first use), releasing a font's data, and the
// protocol line about a font.
#include "fonts/font_table.h"

#include <cstdio>
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "fonts/font_search.h"
#include "fonts/pk_font.h"
#include "platform/platform.h"

namespace {

const int FONT_SCHRITT = 32;  // the fonts array grows by this many entries

// Grows doc->fonts by FONT_SCHRITT entries; 0 when that is not possible.
int fonts_wachsen(DVI_DOC* doc) {
    if (doc->limit_font > INT32_MAX / (int32_t)sizeof(fnts*) - FONT_SCHRITT) return 0;
    int32_t neu_limit = doc->limit_font + FONT_SCHRITT;
    fnts** neu = (fnts**)alloc_retry(doc, sizeof(fnts*) * (size_t)neu_limit, FONT_FREI);
    if (!neu) return 0;
    if (doc->fonts) {
        memcpy(neu, doc->fonts, sizeof(fnts*) * (size_t)doc->max_font);
        plat_free(doc->fonts);
    }
    doc->fonts = neu;
    doc->limit_font = neu_limit;
    return 1;
}

// Effective magnification of a definition: mag * (s >> 4) / (d >> 4).
// Computed in 64 bits; a design size below 16 units would divide by zero
// and is taken as the document's magnification.
int32_t effektive_vergroesserung(int32_t mag, int32_t s, int32_t d) {
    int64_t nenner = d >> 4;
    if (nenner == 0) return mag;
    int64_t m = (int64_t)mag * (int64_t)(s >> 4) / nenner;
    if (m > INT32_MAX) m = INT32_MAX;
    if (m < INT32_MIN) m = INT32_MIN;
    return (int32_t)m;
}

}  // namespace

fnts* neuer_font(DVI_DOC* doc, int32_t id, int32_t chk, int32_t s, int32_t d, const char* name,
                 int32_t nachgeladen) {
    // Reclamation has reported the shortage when these give up.
    if (doc->max_font >= doc->limit_font && !fonts_wachsen(doc)) return nullptr;
    fnts* f = (fnts*)alloc_retry(doc, sizeof(fnts), FONT_FREI);
    if (!f) return nullptr;
    f->id = id;
    f->chk_sum = chk;
    f->at_size = s;
    f->de_size = d;
    f->nachgeladen = nachgeladen;
    // A name that does not fit is cut; datei always stays terminated.
    strncpy(f->datei, name ? name : "", sizeof f->datei - 1);
    finde_font(doc, f, effektive_vergroesserung(doc->mag, s, d));
    doc->fonts[doc->max_font++] = f;
    return f;
}

int32_t suche_font(DVI_DOC* doc, int32_t id) {
    for (int32_t i = 0; i < doc->max_font; ++i)
        if (doc->fonts[i] && doc->fonts[i]->id == id) return i;
    return -1;
}

void lade_font(DVI_DOC* doc, int32_t fontnr) {
    fnts* alt = nullptr;
    if (doc->fonts && doc->font >= 0 && doc->font < doc->max_font) alt = doc->fonts[doc->font];
    if (alt && alt->id == fontnr && alt->status.aktuell) return;
    if (alt) alt->status.aktuell = 0;

    int32_t i = suche_font(doc, fontnr);
    if (i < 0) {
        Tos_Fatal(doc, fontnr, 3205);
        return;
    }
    doc->font = i;
    fnts* f = doc->fonts[i];
    int16_t gelesen = 1;
    if (!f->status.geladen) {
        gelesen = lese_font(doc, f);
        f->count = f->nachgeladen;
        f->nachgeladen += 5;
    }
    doc->a_font = f;
    f->count++;
    f->status.aktuell = 1;
    // A font given up for lack of memory stays unloaded: its next
    // selection reads it again.
    f->status.geladen = gelesen != 0;
    doc->font_space = f->font_space;
}

void font_free(DVI_DOC* doc, fnts* fnt) {
    if (!fnt) return;
    // The local fonts' data goes too, unless a character is being drawn
    // with it now. Each is released only while still loaded, so fonts that
    // refer to each other end the walk.
    bool lokale = fnt->status.vf && fnt->vfonts && fnt->status.geladen;
    fnt->status.geladen = 0;
    for (int32_t i = 0; lokale && i < fnt->max_vfonts; ++i) {
        fnts* l = fnt->vfonts[i];
        if (l && l->status.geladen && !l->status.aktuell && !l->benutzt && l != doc->a_font) font_free(doc, l);
    }
    if (fnt->zeichen) {
        int32_t n = fnt->ende - fnt->start;
        for (int32_t i = 0; i < n; ++i) {
            if (fnt->zeichen[i].daten) {
                plat_free(fnt->zeichen[i].daten);
                fnt->zeichen[i].daten = nullptr;
            }
        }
        plat_free(fnt->zeichen);
        fnt->zeichen = nullptr;
    }
    fnt->status.geladen = 0;
    if (fnt->img) {
        plat_free(fnt->img);
        fnt->img = nullptr;
    }
}

void font_message(DVI_DOC* doc, const char* str, fnts* fnt) {
    char puffer[40];
    const char* vorsatz = fnt->name[FONT_ERSATZ] == '*' ? "(Ersatz für)" : "";
    uint32_t size = fnt->size;
    Message(doc, str);
    snprintf(puffer, sizeof puffer, "%s %.9s (scaled %u.%.3u)", vorsatz, fnt->name,
             (unsigned)(size / 1000), (unsigned)(size % 1000));
    WriteLN(doc, puffer);
}
