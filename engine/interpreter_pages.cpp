// The interpreter's page commands (begin and end of page with the second
// pass for an overrun page), the postamble with the conversion factors,
// and font definitions.
#include <cstdio>
#include <cstring>

#include "config/magnification.h"
#include "core/alloc_retry.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/colour_pages.h"
#include "engine/interpreter.h"
#include "engine/interpreter_intern.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "engine/src_table.h"
#include "fonts/font_table.h"
#include "render/emtex.h"
#include "render/image.h"
#include "render/ps_family.h"
#include "render/units.h"

namespace {

// The page limit: at most this many pixels per axis, and never more than
// 2^30 DVI units, so that sums with the margins stay within 32 bits.
const int32_t MAX_SEITE_DVI = 1 << 30;

int32_t minus(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

SEITE* seite_bei(DVI_DOC* doc, int32_t i) {
    if (!doc->seiten || i < 0 || i >= doc->limit_seiten) return nullptr;
    return doc->seiten[i];
}

void protokoll_nr(DVI_DOC* doc, const char* vorn, int32_t nr, const char* hinten) {
    char zahl[16];
    snprintf(zahl, sizeof zahl, "%ld", (long)nr);
    Message(doc, vorn);
    if (hinten) {
        Message(doc, zahl);
        WriteLN(doc, hinten);
    } else {
        WriteLN(doc, zahl);
    }
}

// Registers cleared, the page done.
void seite_beenden(DVI_DOC* doc) {
    doc->koord = KOORD{0, 0, 0, 0, 0, 0};
    doc->status.reading = 0;
    doc->status.update = 1;
    bilder_frei(doc);
    cache_freigeben(doc);
}

int32_t seiten_nr(DVI_DOC* doc) {
    SEITE* s = seite_bei(doc, doc->seite);
    return s ? s->nr : 0;
}

int32_t klemme(int32_t v, int32_t grenze) {
    if (v < 0) return 0;
    return v > grenze ? grenze : v;
}

// The second pass of a page that outgrew its bitmap; max_x and max_y are
// already enlarged, so neue_bitmap makes the larger bitmap.
int neu_lesen(DVI_DOC* doc, LAUF* lauf) {
    SEITE* s = seite_bei(doc, doc->seite);
    if (s && s->bitmap) {
        free_bitmap(s);
        s->bitmap = nullptr;
    }
    cache_freigeben(doc);
    WriteLN(doc, "Ränder überschritten: Lese Seite erneut!");
    LAUF zweiter = *lauf;
    zweiter.layout_nummer = -1;
    zweiter.zweiter = true;
    zweiter.seite = nullptr;
    zweiter.in_seite = zweiter.in_post = false;
    zweiter.unbekannt = zweiter.ohne_font = 0;
    return lese_lauf(doc, &zweiter);
}

// What lay beyond the page limit was not drawn: said once per page, per
// axis, unless a fixed size of that axis has said it already.
void grenze_melden(DVI_DOC* doc) {
    if ((doc->ueber_grenze & UEBER_HOEHE) && !doc->status.hoehe) Tos_Fatal(doc, 0, 3233);
    if ((doc->ueber_grenze & UEBER_BREITE) && !doc->status.weite) Tos_Fatal(doc, 0, 3234);
    doc->ueber_grenze = 0;
}

// Target page record of a begin of page; null when none could be made.
SEITE* ziel_seite(DVI_DOC* doc, LAUF* lauf, SEITE* eigene) {
    if (!eigene) {
        neue_seite(doc);
        return seite_bei(doc, doc->seite);
    }
    SEITE* ziel = lauf->layout_nummer < 0 ? eigene : seite_bei(doc, lauf->seite_nr);
    if (ziel && !ziel->bitmap) neue_bitmap(doc, ziel);
    return ziel;
}

// The overrun test of one axis at the end of a page: WEITER, or the
// result of the second pass.
int ueberlauf(DVI_DOC* doc, LAUF* lauf, int32_t maximum, int32_t rand, int32_t* alt, bool fest, int16_t warnung) {
    if ((int64_t)maximum - rand <= *alt) return WEITER;
    if (fest) {
        Warning(warnung);
        if (warnung == 3233)
            doc->max_y = *alt;
        else
            doc->max_x = *alt;
        return WEITER;
    }
    if (maximum <= *alt) return WEITER;  // grew not at all: a new pass cannot help
    if (lauf->layout_nummer >= 0) {
        doc->status.zugross = 1;
        return WEITER;
    }
    return lauf->zweiter ? WEITER : neu_lesen(doc, lauf);
}

}  // namespace

// Conversion factors from the postamble. One formula for every file:
// pixels = d * num / den * mag / 1000 * dpi / 254000, as d * fkt / hfkt
// with fkt = mag / 10; for num = 25400000 it gives the classic factors.
bool umrechnung(DVI_DOC* doc, int32_t num, int32_t den) {
    int64_t mag = doc->mag;
    int64_t hdpi = H_DPI > 0 ? H_DPI : 1, vdpi = V_DPI > 0 ? V_DPI : 1;
    if (num <= 0 || den <= 0 || mag <= 0) return false;
    int64_t fkt = mag * 25400 / 254000;
    int64_t hfkt = (int64_t)den * 25400000 / ((int64_t)num * hdpi);
    int64_t vfkt = (int64_t)den * 25400000 / ((int64_t)num * vdpi);
    if (fkt < 1 || hfkt < 1 || vfkt < 1 || hfkt > INT32_MAX || vfkt > INT32_MAX) return false;
    doc->fkt = (int32_t)fkt;
    doc->hfkt = (int32_t)hfkt;
    doc->vfkt = (int32_t)vfkt;
    doc->max_mass = (int32_t)(2100000000 / fkt);
    doc->vrfkt = (int32_t)(vfkt / (2 * fkt));
    doc->hrfkt = (int32_t)(hfkt / (2 * fkt));
    return true;
}

void stack_anlegen(DVI_DOC* doc, uint32_t s) {
    if (s > 32767) s = 32767;  // max_ptr is a short
    if ((int32_t)s <= doc->max_ptr) return;
    if (doc->stack) plat_free(doc->stack);
    doc->stack = (KOORD*)alloc_retry(doc, sizeof(KOORD) * s, 8000);
    doc->max_ptr = doc->stack ? (int16_t)s : 0;
}

void stack_vergroessern(DVI_DOC* doc, int32_t plus) {
    const int32_t grenze = 32767;  // max_ptr is a short
    int32_t alt = doc->max_ptr > 0 ? doc->max_ptr : 0;
    int32_t n = alt + plus > grenze ? grenze : alt + plus;
    if (n <= alt) return;
    KOORD* neu = (KOORD*)alloc_retry(doc, sizeof(KOORD) * (size_t)n, 8000);
    if (!neu) return;
    if (doc->stack) {
        memcpy(neu, doc->stack, sizeof(KOORD) * (size_t)alt);
        plat_free(doc->stack);
    }
    doc->stack = neu;
    doc->max_ptr = (int16_t)n;
}

void cache_freigeben(DVI_DOC* doc) {
    if (!doc->cache_all || !doc->cache) return;
    plat_global_unlock(doc->cache_hdl);
    doc->cache = doc->cp = doc->cache_end = nullptr;
}

int defekt(DVI_DOC* doc, LAUF* lauf) {
    Tos_Fatal(doc, 0, 3210);
    doc->stack_ptr = 0;
    seite_beenden(doc);
    return 1;
}

namespace {

// The largest offset of an active layout slot, in DVI units of the axis.
int64_t layout_weite(const DVI_DOC* doc, bool horizontal, int64_t teiler) {
    int64_t m = 0;
    for (const DLAYOUT& l : doc->layout) {
        int64_t o = horizontal ? l.x : l.y;  // hundredths of a pixel
        if (l.aktiv && o > m) m = o;
    }
    return m / 100 * teiler / doc->fkt;
}

}  // namespace

int32_t seiten_grenze(DVI_DOC* doc, bool horizontal) {
    int64_t teiler = horizontal ? doc->hfkt : doc->vfkt;
    if (doc->fkt <= 0 || teiler <= 0) return MAX_SEITE_DVI;
    int64_t g = (int64_t)MAX_SEITE_PIXEL * teiler / doc->fkt;
    if (g > MAX_SEITE_DVI) g = MAX_SEITE_DVI;
    // The opened document's own limit (seiten_grenzen_setzen), when smaller;
    // a layout sheet holds its pages at their slots' offsets beyond it.
    int64_t eigene = horizontal ? doc->limit_x : doc->limit_y;
    if (eigene > 0 && doc->status.layout) eigene += layout_weite(doc, horizontal, teiler);
    if (eigene > 0 && eigene < g) g = eigene;
    return (int32_t)g;
}

void seiten_grenzen_setzen(DVI_DOC* doc) {
    doc->limit_x = doc->limit_y = -1;
    if (doc->fkt <= 0 || doc->hfkt <= 0 || doc->vfkt <= 0) return;
    // Twice the larger of A4 and letter, or the postamble's page and an
    // inch, in pixels of the magnified page.
    int64_t papier_x = 2 * 850 * (int64_t)doc->h_dpi / 100;
    int64_t papier_y = 2 * 2970 * (int64_t)doc->v_dpi / 254;
    int64_t post_x = (int64_t)h_to_pixel(doc, doc->max_x) + doc->h_dpi;
    int64_t post_y = (int64_t)v_to_pixel(doc, doc->max_y) + doc->v_dpi;
    int64_t x = papier_x > post_x ? papier_x : post_x;
    int64_t y = papier_y > post_y ? papier_y : post_y;
    x = x * doc->hfkt / doc->fkt;
    y = y * doc->vfkt / doc->fkt;
    doc->limit_x = (int32_t)(x < seiten_grenze(doc, true) ? x : seiten_grenze(doc, true));
    doc->limit_y = (int32_t)(y < seiten_grenze(doc, false) ? y : seiten_grenze(doc, false));
}

// A page run for its text: no target page, no bitmap, no graphics
// state, no protocol lines; the registers as for drawing.
int text_bop(DVI_DOC* doc, LAUF* lauf) {
    doc->koord = KOORD{0, 0, 0, 0, 0, 0};
    doc->stack_ptr = 0;
    doc->status.reading = 1;
    lauf->seite = nullptr;
    lauf->in_seite = true;
    if (doc->fonts && doc->font >= 0 && doc->font < doc->max_font && doc->fonts[doc->font])
        doc->fonts[doc->font]->status.aktuell = 0;
    doc->a_font = nullptr;
    doc->cp += 44;
    doc->i_cur_h = h_to_pixel(doc, minus(doc->koord.h, doc->min_x));
    doc->i_cur_v = v_to_pixel(doc, minus(doc->koord.v, doc->min_y));
    return WEITER;
}

// bop 139 c0[4] ... c9[4] p[4]
int begin_of_page(DVI_DOC* doc, LAUF* lauf) {
    // A page inside a page or in the postamble: the structure is broken.
    if (lauf->in_seite || lauf->in_post || !verfuegbar(doc, 44)) return defekt(doc, lauf);
    if (doc->text) return text_bop(doc, lauf);
    SEITE* eigene = seite_bei(doc, doc->seite);
    // Rendered already: nothing to do, nothing to report.
    if (lauf->layout_nummer < 0 && eigene && eigene->bitmap && eigene->parts == 1) return 1;

    doc->koord = KOORD{0, 0, 0, 0, 0, 0};
    doc->stack_ptr = 0;
    // A page abandoned half-way leaves no drawing state to the next one.
    emtex_seitenende(doc);
    if (lauf->zweiter)
        doc->emtex = lauf->emtex_anfang;
    else
        lauf->emtex_anfang = doc->emtex;
    if (seite_fuer_sich && lauf->layout_nummer < 0 && !lauf->zweiter) {
        doc->max_x = doc->grund_x;
        doc->max_y = doc->grund_y;
    }
    doc->old_max_x = doc->max_x;
    doc->old_max_y = doc->max_y;
    doc->ueber_grenze = 0;
    bilder_frei(doc);
    doc->status.update = 0;
    doc->status.reading = 1;

    lauf->seite = ziel_seite(doc, lauf, eigene);
    if (!lauf->seite) {
        doc->status.reading = 0;
        return -1;
    }
    lauf->in_seite = true;
    farbe_seitenanfang(doc, doc->seite, lauf->seite);
    doc->ps_specials = 0;
    // A page read afresh (again in strips, or after it grew) records its
    // source positions afresh; a layout sheet collects those of its pages.
    if (lauf->layout_nummer < 0) src_leeren(lauf->seite);
    eigene = seite_bei(doc, doc->seite);
    int32_t nr = (int32_t)lies_unsigned(doc, 4);
    if (eigene) eigene->nr = nr;
    protokoll_nr(doc, "Lese Seite ", nr, nullptr);

    if (doc->fonts && doc->font >= 0 && doc->font < doc->max_font && doc->fonts[doc->font])
        doc->fonts[doc->font]->status.aktuell = 0;
    doc->a_font = nullptr;

    doc->cp += 40;
    if (lauf->layout_nummer >= 0 && lauf->layout_nummer < 4) {
        doc->koord.h = h_pixel_sp(doc, doc->layout[lauf->layout_nummer].x);
        doc->koord.v = v_pixel_sp(doc, doc->layout[lauf->layout_nummer].y);
    }
    doc->i_cur_h = h_to_pixel(doc, minus(doc->koord.h, doc->min_x));
    doc->i_cur_v = v_to_pixel(doc, minus(doc->koord.v, doc->min_y));
    return WEITER;
}

// eop 140. A page outgrew its bitmap when it reached further than the
// margin beyond the size it started with. Only a page that grew is read
// again, and only once: with a negative margin the test would hold on
// every pass.
int end_of_page(DVI_DOC* doc, LAUF* lauf) {
    if (!lauf->in_seite) return defekt(doc, lauf);
    if (doc->text) {
        seite_beenden(doc);
        return 1;
    }
    emtex_seitenende(doc);
    int r = ueberlauf(doc, lauf, doc->max_y, doc->off_y, &doc->old_max_y, doc->status.hoehe, 3233);
    if (r == WEITER) r = ueberlauf(doc, lauf, doc->max_x, doc->off_x, &doc->old_max_x, doc->status.weite, 3234);
    if (r != WEITER) return r;
    if (lauf->layout_nummer < 0) farbe_seitenende(doc, doc->seite);
    grenze_melden(doc);
    seite_beenden(doc);
    ps_seitenende(doc);
    protokoll_nr(doc, "Seite ", seiten_nr(doc), " gelesen!");
    return 1;
}

// post 248 p[4] num[4] den[4] mag[4] l[4] u[4] s[2] t[2]
int post_befehl(DVI_DOC* doc, LAUF* lauf) {
    if (lauf->in_seite || lauf->in_post || !verfuegbar(doc, 28)) return defekt(doc, lauf);
    lauf->in_post = true;
    doc->last_bop = (int32_t)lies_unsigned(doc, 4);
    int32_t num = (int32_t)lies_unsigned(doc, 4);
    int32_t den = (int32_t)lies_unsigned(doc, 4);
    int32_t mag = (int32_t)lies_unsigned(doc, 4);
    // A magnification set by the user wins (one the dialog let through
    // outside the engine's range is refused); a file's of 0 or less is
    // none, one outside the range is refused.
    if (!vergroesserung_gueltig(doc->mag)) {
        melde_vergroesserung(doc, doc->mag);
        doc->mag = 1000;
    }
    if (doc->mag == 1000 && mag > 0) {
        if (vergroesserung_gueltig(mag))
            doc->mag = mag;
        else
            melde_vergroesserung(doc, mag);
    }
    int32_t hoehe = (int32_t)lies_unsigned(doc, 4);
    int32_t weite = (int32_t)lies_unsigned(doc, 4);
    stack_anlegen(doc, lies_unsigned(doc, 2));
    doc->cp += 2;
    if (!umrechnung(doc, num, den)) {
        doc->fkt = doc->hfkt = doc->vfkt = 0;
        return defekt(doc, lauf);
    }
    doc->max_y = klemme(hoehe, seiten_grenze(doc, false));
    doc->max_x = klemme(weite, seiten_grenze(doc, true));
    doc->h_dpi = H_DPI;
    doc->v_dpi = V_DPI;
    doc->status.reading = 1;
    WriteLN(doc, "Lese Postamble");
    return WEITER;
}

// post_post 249 q[4] i[1] 223...
int post_post(DVI_DOC* doc, LAUF* lauf) {
    if (!lauf->in_post) return defekt(doc, lauf);
    doc->status.reading = 0;
    doc->status.all = 1;
    int n = doc->no_of_flib < 16 ? doc->no_of_flib : 16;
    for (int i = 0; i < n; ++i) {
        if (doc->flib[i]) plat_free(doc->flib[i]);
        doc->flib[i] = nullptr;
    }
    cache_freigeben(doc);
    return 1;
}

// fnt_def1..4 243-246 k[n] c[4] s[4] d[4] a[1] l[1] n[a+l]. A font number
// seen before (postamble and pages repeat definitions) is skipped.
int font_definition(DVI_DOC* doc, LAUF* lauf, int n) {
    if (!verfuegbar(doc, (uint32_t)n + 14)) return defekt(doc, lauf);
    int32_t k = (int32_t)lies_unsigned(doc, n);
    if (suche_font(doc, k) >= 0) {
        doc->cp += 12;
        uint32_t a = lies_unsigned(doc, 1), l = lies_unsigned(doc, 1);
        if (!verfuegbar(doc, a + l)) return defekt(doc, lauf);
        doc->cp += a + l;
    } else {
        int32_t c = (int32_t)lies_unsigned(doc, 4);
        int32_t s = (int32_t)lies_unsigned(doc, 4);
        int32_t d = (int32_t)lies_unsigned(doc, 4);
        uint32_t a = lies_unsigned(doc, 1), l = lies_unsigned(doc, 1);
        if (!verfuegbar(doc, a + l)) return defekt(doc, lauf);
        char name[512];
        readstr(doc, (int32_t)(a + l), name);
        neuer_font(doc, k, c, s, d, name, 10);
    }
    return abbrechen() ? 0 : WEITER;
}
