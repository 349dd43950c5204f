// Collecting a page's characters: the page interpreter run in its text
// mode (no bitmap, no specials, no protocol lines), every character
// handed over here with its position and glyph box.
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "engine/interpreter.h"
#include "engine/text_hook.h"
#include "text/page.h"
#include "text/search.h"
#include "text/table.h"

namespace {

// Characters collected of one page at most: a real page has a few
// thousand, a damaged one must not take unbounded memory.
const size_t MAX_ZEICHEN = 1 << 20;

// The font's encoding, looked up once per run; `bekannt` false when
// neither the table nor its name tells one.
KODIERUNG font_kodierung(TEXT_SAMMLUNG* t, const fnts* f, bool* bekannt) {
    for (size_t i = 0; i < t->fonts.size(); ++i) {
        if (t->fonts[i] == f) {
            *bekannt = t->kodierungen[i] != KOD_ANZAHL;
            return *bekannt ? t->kodierungen[i] : KOD_ASCII;
        }
    }
    KODIERUNG k = text_font_kodierung(f->name, bekannt);
    t->fonts.push_back(f);
    t->kodierungen.push_back(*bekannt ? k : KOD_ANZAHL);
    return k;
}

uint32_t zeichen(TEXT_SAMMLUNG* t, const fnts* f, int32_t code) {
    bool bekannt = false;
    KODIERUNG k = font_kodierung(t, f, &bekannt);
    return text_font_zeichen(f->name, k, code);
}

TEXT_ZEICHEN neues_zeichen(DVI_DOC* doc, const fnts* f, uint32_t u, int32_t tfm) {
    TEXT_ZEICHEN z;
    z.u = u;
    z.h = doc->koord.h;
    z.v = doc->koord.v;
    z.weite = tfm;
    z.raum = f->font_space;
    z.x0 = z.x1 = doc->i_cur_h;
    z.y0 = z.y1 = doc->i_cur_v;
    return z;
}

void erweitern(TEXT_ZEICHEN* z, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x1 <= x0 || y1 <= y0) return;
    if (z->x1 <= z->x0 || z->y1 <= z->y0) {
        z->x0 = x0, z->y0 = y0, z->x1 = x1, z->y1 = y1;
        return;
    }
    if (x0 < z->x0) z->x0 = x0;
    if (y0 < z->y0) z->y0 = y0;
    if (x1 > z->x1) z->x1 = x1;
    if (y1 > z->y1) z->y1 = y1;
}

int32_t summe(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

}  // namespace

void text_zeichen(DVI_DOC* doc, const fnts* f, const ZCHN* g, int32_t code, int32_t tfm) {
    TEXT_SAMMLUNG* t = doc->text;
    if (!t || !f) return;
    int32_t x0 = doc->i_cur_h, y0 = doc->i_cur_v, x1 = x0, y1 = y0;
    if (g) {
        x0 = summe(doc->i_cur_h, -g->dx);
        y0 = summe(doc->i_cur_v, -g->dy);
        x1 = summe(x0, g->w);
        y1 = summe(y0, g->h);
    }
    if (t->vf_zeichen >= 0 && (size_t)t->vf_zeichen < t->zeichen.size()) {
        erweitern(&t->zeichen[(size_t)t->vf_zeichen], x0, y0, x1, y1);
        return;
    }
    if (t->zeichen.size() >= MAX_ZEICHEN) return;
    TEXT_ZEICHEN z = neues_zeichen(doc, f, zeichen(t, f, code), tfm);
    z.x0 = x0, z.y0 = y0, z.x1 = x1, z.y1 = y1;
    t->zeichen.push_back(z);
}

bool text_vf_anfang(DVI_DOC* doc, const fnts* vf, int32_t code, int32_t tfm) {
    TEXT_SAMMLUNG* t = doc->text;
    if (!t || t->vf_zeichen >= 0) return false;
    bool bekannt = false;
    font_kodierung(t, vf, &bekannt);
    // A virtual font of no known encoding: the characters of its packets
    // speak for it.
    if (!bekannt && !text_font_hat_zeichen(vf->name)) return false;
    if (t->zeichen.size() >= MAX_ZEICHEN) return false;
    // The point until a glyph of the packet gives it a box.
    t->zeichen.push_back(neues_zeichen(doc, vf, zeichen(t, vf, code), tfm));
    t->vf_zeichen = (int32_t)t->zeichen.size() - 1;
    return true;
}

void text_vf_ende(DVI_DOC* doc, bool war_anfang) {
    TEXT_SAMMLUNG* t = doc->text;
    if (!t || !war_anfang) return;
    t->vf_zeichen = -1;
}

void text_einhaengen() {
    static const TEXT_HAKEN HAKEN = {text_zeichen, text_vf_anfang, text_vf_ende, text_dok_frei, verweis_marke};
    set_text_haken(&HAKEN);
}

int16_t text_sammeln(DVI_DOC* doc, int32_t seite, TEXT_SAMMLUNG* t) {
    t->zeichen.clear();
    t->marken.clear();
    t->vf_zeichen = -1;
    const SEITE* s = seite_bei(doc, seite);
    if (!s) return -1;
    int32_t laenge = s->end_pos > s->fpos ? s->end_pos - s->fpos : 0;
    // What a page run changes besides its own page.
    int32_t alte_seite = doc->seite;
    KOORD koord = doc->koord;
    int32_t h = doc->i_cur_h, v = doc->i_cur_v;
    int32_t max_x = doc->max_x, max_y = doc->max_y, old_x = doc->old_max_x, old_y = doc->old_max_y;
    uint32_t update = doc->status.update;

    text_einhaengen();
    doc->text = t;
    doc->seite = seite;
    doc->status.reading = 1;
    int16_t r = lese_datei(doc, -1, seite, s->fpos, laenge);
    doc->text = nullptr;

    doc->seite = alte_seite;
    doc->koord = koord;
    doc->i_cur_h = h, doc->i_cur_v = v;
    doc->max_x = max_x, doc->max_y = max_y, doc->old_max_x = old_x, doc->old_max_y = old_y;
    doc->status.update = update;
    t->vf_zeichen = -1;
    return r == 0 ? 0 : r < 0 ? -1 : 1;
}
