// The DVI page interpreter: the command loop, movements with the drift
// correction of the pixel position, and the register stack. Pages, the
// postamble and font definitions are in interpreter_pages.cpp.
#include "engine/interpreter.h"

#include <cstdlib>

#include "core/bytes.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/interpreter_intern.h"
#include "engine/placement.h"
#include "engine/src_table.h"
#include "engine/text_hook.h"
#include "fonts/font_table.h"
#include "render/ps_family.h"
#include "render/ps_page.h"
#include "render/special.h"

namespace {

const int32_t MAX_UNBEKANNT = 16;

int32_t plus(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
int32_t minus(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

void pixel_neu(DVI_DOC* doc) {
    doc->i_cur_h = h_to_pixel(doc, minus(doc->koord.h, doc->min_x));
    doc->i_cur_v = v_to_pixel(doc, minus(doc->koord.v, doc->min_y));
}

// A new largest position, kept within the page limit; true when the
// position lies beyond the limit, where nothing is drawn.
bool neues_maximum(int32_t pos, int32_t* maximum, int32_t grenze) {
    if (pos <= *maximum) return false;
    if (pos <= grenze) {
        *maximum = pos;
        return false;
    }
    if (*maximum < grenze) *maximum = grenze;
    return true;
}

bool zu_weit(int32_t exakt, int32_t pixel, int32_t max_drift) {
    return std::llabs((long long)exakt - (long long)pixel) > (long long)max_drift;
}

// push 141
int push(DVI_DOC* doc) {
    if (doc->stack && doc->stack_ptr >= 0 && doc->stack_ptr < doc->max_ptr)
        doc->stack[doc->stack_ptr++] = doc->koord;
    else
        WriteLN(doc, "Maximale Stacktiefe überschritten!");
    return abbrechen() ? 0 : WEITER;
}

// pop 142
int pop(DVI_DOC* doc) {
    if (doc->stack && doc->stack_ptr > 0 && doc->stack_ptr <= doc->max_ptr)
        doc->koord = doc->stack[--doc->stack_ptr];
    else
        WriteLN(doc, "Minimale Stacktiefe unterschritten!");
    pixel_neu(doc);
    return abbrechen() ? 0 : WEITER;
}

// A character while no font is selected is reported once per run: a
// damaged page could otherwise bring up a box for every character.
void setze_zeichen(DVI_DOC* doc, LAUF* lauf, int32_t code, int16_t add) {
    if (!lauf->seite && !(doc->text && lauf->in_seite)) return;
    if (!doc->a_font && lauf->ohne_font++ > 0) return;
    put_char(doc, code, add, lauf->seite);
}

// set1..4 128-131 / put1..4 133-136 c[n]
int zeichen(DVI_DOC* doc, LAUF* lauf, int n, int16_t add) {
    if (!verfuegbar(doc, (uint32_t)n)) return defekt(doc, lauf);
    setze_zeichen(doc, lauf, (int32_t)lies_unsigned(doc, n), add);
    return WEITER;
}

// set_rule 132 / put_rule 137 a[4] b[4]
int regel(DVI_DOC* doc, LAUF* lauf, int16_t add) {
    if (!verfuegbar(doc, 8)) return defekt(doc, lauf);
    int32_t a = (int32_t)lies_unsigned(doc, 4);
    int32_t b = (int32_t)lies_unsigned(doc, 4);
    if (lauf->seite || (doc->text && lauf->in_seite)) put_box(doc, b, a, add, lauf->seite);
    return WEITER;
}

// right, w, x, down, y, z with n parameter bytes (0: the register itself)
int bewegung(DVI_DOC* doc, LAUF* lauf, int n, int32_t* reg, int16_t horizontal) {
    if (!verfuegbar(doc, (uint32_t)n)) return defekt(doc, lauf);
    int32_t d = read_add(doc, (int16_t)n, reg, horizontal);
    if (reg) *reg = d;
    return WEITER;
}

// fnt_num 171-234, fnt1..4 235-238 k[n]
int font_wahl(DVI_DOC* doc, LAUF* lauf, int n, int32_t k) {
    if (n > 0) {
        if (!verfuegbar(doc, (uint32_t)n)) return defekt(doc, lauf);
        k = (int32_t)lies_unsigned(doc, n);
    }
    if (abbrechen()) return 0;
    // An undefined font is likewise reported once per run.
    if (suche_font(doc, k) < 0 && lauf->ohne_font++ > 0) return WEITER;
    lade_font(doc, k);
    return WEITER;
}

// xxx1..4 239-242 k[n] x[k]; the text buffer holds 256 bytes, so the
// longest special read is 254 bytes. A longer one of the PostScript
// family (pgf, pstricks and hyperref write them by the kilobyte) goes to
// the page's picture from the file's bytes, or is passed over quietly.
int special(DVI_DOC* doc, LAUF* lauf, int n) {
    if (!verfuegbar(doc, (uint32_t)n)) return defekt(doc, lauf);
    uint32_t k = lies_unsigned(doc, n);
    if (doc->text && lauf->in_seite && verfuegbar(doc, k)) text_haken()->special(doc, (const char*)doc->cp, k);
    if (k < 255) {
        if (!verfuegbar(doc, k)) return defekt(doc, lauf);
        char text[256];
        readstr(doc, (int32_t)k, text);
        if (lauf->seite) {
            src_merke(doc, lauf->seite, text, (int32_t)k);
            do_special(doc, lauf->seite, (int32_t)k, text);
        }
        return WEITER;
    }
    bool da = verfuegbar(doc, k);
    if (da && lauf->seite && PS_BILDER && ps_seite_special(doc, (const char*)doc->cp, k)) {
    } else if (da && PS_SPEC && ps_familie((const char*)doc->cp, k)) {
        if (lauf->seite) ps_uebergangen(doc);
    } else {
        WriteLN(doc, "Zu langes Special! (>256)");
    }
    if (!da) return defekt(doc, lauf);
    doc->cp += k;
    return WEITER;
}

// 250-255. Reported once per run; a run of such bytes is no DVI page, and
// going on through it would only draw garbage.
int unbekannter_befehl(DVI_DOC* doc, LAUF* lauf, int c) {
    if (lauf->unbekannt++ == 0) Tos_Fatal(doc, c, 3209);
    return lauf->unbekannt < MAX_UNBEKANNT ? WEITER : defekt(doc, lauf);
}

int befehl(DVI_DOC* doc, LAUF* lauf, int c) {
    KOORD& r = doc->koord;
    if (c < 128) {
        setze_zeichen(doc, lauf, c, 1);
        return WEITER;
    }
    if (c <= 131) return zeichen(doc, lauf, c - 127, 1);
    if (c == 132) return regel(doc, lauf, 1);
    if (c <= 136) return zeichen(doc, lauf, c - 132, 0);
    switch (c) {
    case 137: return regel(doc, lauf, 0);
    case 138: return WEITER;
    case 139: return begin_of_page(doc, lauf);
    case 140: return end_of_page(doc, lauf);
    case 141: return push(doc);
    case 142: return pop(doc);
    default: break;
    }
    if (c <= 146) return bewegung(doc, lauf, c - 142, nullptr, 1);
    if (c <= 151) return bewegung(doc, lauf, c - 147, &r.w, 1);
    if (c <= 156) return bewegung(doc, lauf, c - 152, &r.x, 1);
    if (c <= 160) return bewegung(doc, lauf, c - 156, nullptr, 0);
    if (c <= 165) return bewegung(doc, lauf, c - 161, &r.y, 0);
    if (c <= 170) return bewegung(doc, lauf, c - 166, &r.z, 0);
    if (c <= 234) return font_wahl(doc, lauf, 0, c - 171);
    if (c <= 238) return font_wahl(doc, lauf, c - 234, 0);
    if (c <= 242) return special(doc, lauf, c - 238);
    if (c <= 246) return font_definition(doc, lauf, c - 242);
    if (c == 247) return -1;
    if (c == 248) return post_befehl(doc, lauf);
    if (c == 249) return post_post(doc, lauf);
    return unbekannter_befehl(doc, lauf, c);
}

}  // namespace

bool verfuegbar(DVI_DOC* doc, uint32_t n) {
    if (!doc->cp || !doc->cache_end || doc->cache_end < doc->cp) return false;
    return (uintptr_t)(doc->cache_end - doc->cp) >= (uintptr_t)n;
}

uint32_t lies_unsigned(DVI_DOC* doc, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | *doc->cp++;
    return v;
}

bool abbrechen() { return LetTheOtherDoSomething() != 0; }

int lese_lauf(DVI_DOC* doc, LAUF* lauf) {
    fill_cache(doc, lauf->start_pos, lauf->laenge);
    if (!doc->cache) return -1;
    if (abbrechen()) return 0;
    for (;;) {
        int r = befehl_ausfuehren(doc, lauf);
        if (r != WEITER) return r;
    }
}

int befehl_ausfuehren(DVI_DOC* doc, LAUF* lauf) {
    if (!verfuegbar(doc, 1)) return defekt(doc, lauf);
    return befehl(doc, lauf, *doc->cp++);
}

int16_t lese_datei(DVI_DOC* doc, int16_t layout_nummer, int32_t seite_nr, int32_t start_pos, int32_t seiten_laenge) {
    LAUF lauf = {layout_nummer, seite_nr, start_pos, seiten_laenge, false, nullptr, false, false, 0, 0, EM_GRAPH()};
    int r = lese_lauf(doc, &lauf);
    cache_freigeben(doc);
    return (int16_t)r;
}

int32_t read_add(DVI_DOC* doc, int16_t len, int32_t* b, int16_t horizontal) {
    int32_t d = 0;
    if (len == 0) {
        d = b ? *b : 0;
    } else if (len >= 1 && len <= 4 && verfuegbar(doc, (uint32_t)len)) {
        uint32_t u = lies_unsigned(doc, len);
        if (len == 1) d = ext_byte((int32_t)u);
        else if (len == 2) d = ext_word((int32_t)u);
        else if (len == 3) d = ext_24bit((int32_t)u);
        else d = (int32_t)u;
    } else {
        // Past the end of the bytes: no movement; the caller reports it.
        doc->cp = doc->cache_end;
        return b ? *b : 0;
    }
    if (horizontal)
        move_h(doc, d, h_to_pixel(doc, d));
    else
        move_v(doc, d);
    return d;
}

void move_h(DVI_DOC* doc, int32_t h, int32_t h_i) {
    doc->koord.h = plus(doc->koord.h, h);
    doc->i_cur_h = plus(doc->i_cur_h, h_i);
    int32_t exakt = h_to_pixel(doc, minus(doc->koord.h, doc->min_x));
    long long space = doc->font_space;
    if ((long long)h >= space || (long long)h <= -4 * space)
        doc->i_cur_h = exakt;
    else if (zu_weit(exakt, doc->i_cur_h, doc->max_drift) || doc->status.sync)
        doc->i_cur_h = exakt;
    if (neues_maximum(doc->koord.h, &doc->max_x, seiten_grenze(doc, true))) doc->ueber_grenze |= UEBER_BREITE;
}

void move_v(DVI_DOC* doc, int32_t v) {
    doc->koord.v = plus(doc->koord.v, v);
    int32_t exakt = v_to_pixel(doc, minus(doc->koord.v, doc->min_y));
    doc->i_cur_v = plus(doc->i_cur_v, v_to_pixel(doc, v));
    if (std::llabs((long long)v) > 5 * (long long)doc->font_space)
        doc->i_cur_v = exakt;
    else if (zu_weit(exakt, doc->i_cur_v, doc->max_drift) || doc->status.sync)
        doc->i_cur_v = exakt;
    if (neues_maximum(doc->koord.v, &doc->max_y, seiten_grenze(doc, false))) doc->ueber_grenze |= UEBER_HOEHE;
}
