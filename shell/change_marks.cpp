// Marks of the changes after a new reading, kept with the window.
#include "shell/change_marks.h"

#include <new>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/page_prints.h"
#include "engine/pages.h"
#include "render/change_areas.h"
#include "shell/shell.h"

namespace {

// Drawn by masking (paper turns red, ink stays black): the frames hide no
// ink, and the page's red channel stays as the page drew it.
const COLORREF RAHMEN_FARBE = RGB(255, 0, 0);
const int RAHMEN_BREITE = 2;   // pixels of the window
const int RAHMEN_ABSTAND = 3;  // between the area and the frame

struct MARKEN {
    DVI_DOC* doc;  // the document and page they belong to
    int32_t seite;
    AENDERUNGEN a;
};

MARKEN* marken(HWND hwnd) { return reinterpret_cast<MARKEN*>(fach(hwnd, FACH_AENDERUNGEN)); }

int32_t seitenzahl(const DVI_DOC* doc) { return doc->abdruck_zahl; }

// The old version of a page for the pixels: the page the window showed,
// or another one when the old file is still whole in memory (the file on
// disk is the new one by now).
const SEITE* alte_seite(DVI_DOC* alt, int32_t seite) {
    if (seite < 0 || seite >= seitenzahl(alt) || !alt->seiten[seite]) return nullptr;
    SEITE* s = alt->seiten[seite];
    if (!s->bitmap && alt->cache_all && alt->cache_hdl) {
        alt->wh = 0;  // nothing of it reaches the window any more
        read_it(alt, seite);
    }
    return s->bitmap && s->parts == 1 ? s : nullptr;
}

void setze_marken(HWND hwnd, DVI_DOC* alt, DVI_DOC* neu, int32_t seite) {
    const SEITE* a = alte_seite(alt, seite);
    const SEITE* n = seite_bei(neu, seite);
    if (!a || !n || !n->bitmap || n->parts != 1) return;
    MARKEN* m = new (std::nothrow) MARKEN{neu, seite, {nullptr, 0}};
    if (!m) return;
    if (aenderungs_flaechen(neu, a, n, aenderungs_abstand(neu->h_dpi), aenderungs_abstand(neu->v_dpi), &m->a) != 1 ||
        m->a.zahl == 0) {
        delete m;
        return;
    }
    setze_fach(hwnd, FACH_AENDERUNGEN, reinterpret_cast<uintptr_t>(m));
}

}  // namespace

void merke_seiten(DVI_DOC* doc) {
    if (doc && doc->seiten && !doc->abdruecke) seiten_abdruecke(doc);
}

void vergiss_seiten(DVI_DOC* doc) {
    if (doc->abdruecke) plat_free(doc->abdruecke);
    doc->abdruecke = nullptr;
    doc->abdruck_zahl = 0;
}

void zeige_aenderungen(HWND hwnd, DVI_DOC* alt, DVI_DOC* neu) {
    vergiss_aenderungen(hwnd);
    seiten_abdruecke(neu);  // also with the setting off, for a later reading
    if (!AENDERUNGEN_ZEIGEN || !alt->abdruecke || !neu->abdruecke || seitenzahl(neu) <= 0) return;
    int32_t erste = -1;
    int32_t zahl = geaenderte_seiten(alt, neu, &erste);
    int32_t seite = neu->dseite;
    if (zahl > 0 && !seite_geaendert(alt, neu, seite)) {
        seite = erste < seitenzahl(neu) ? erste : seitenzahl(neu) - 1;
        read_page(neu, seite);
    }
    if (zahl > 0) setze_marken(hwnd, alt, neu, seite);
    char text[128];
    aenderungs_meldung(alt, neu, text, sizeof text);
    WriteLN(neu, text);
}

void zeichne_aenderungen(HWND hwnd) {
    MARKEN* m = marken(hwnd);
    if (!m) return;
    DVI_DOC* doc = doc_of(hwnd);
    if (doc != m->doc || !doc || doc->dseite != m->seite || !doc->seiten[m->seite]) {
        vergiss_aenderungen(hwnd);
        return;
    }
    if (IsIconic(hwnd)) return;
    const SEITE* s = doc->seiten[m->seite];
    int32_t f = (int32_t)doc->status.hfaktor, g = (int32_t)doc->status.vfaktor;
    if (f < 1 || g < 1) return;
    int sx = GetScrollPos(hwnd, SB_HORZ), sy = GetScrollPos(hwnd, SB_VERT);
    HDC dc = GetDC(hwnd);
    HPEN stift = CreatePen(PS_SOLID, RAHMEN_BREITE, RAHMEN_FARBE);
    HGDIOBJ alter_stift = SelectObject(dc, stift);
    HGDIOBJ alter_pinsel = SelectObject(dc, GetStockObject(NULL_BRUSH));
    int alte_art = SetROP2(dc, R2_MASKPEN);
    for (int32_t i = 0; i < m->a.zahl; ++i) {
        const AENDERUNG& b = m->a.box[i];
        int x0 = (int)((b.x0 - s->x) / f) - sx - RAHMEN_ABSTAND, y0 = (int)((b.y0 - s->y) / g) - sy - RAHMEN_ABSTAND;
        int x1 = (int)((b.x1 - s->x) / f) - sx + RAHMEN_ABSTAND + 1, y1 = (int)((b.y1 - s->y) / g) - sy + RAHMEN_ABSTAND + 1;
        Rectangle(dc, x0, y0, x1, y1);
    }
    SetROP2(dc, alte_art);
    SelectObject(dc, alter_pinsel);
    SelectObject(dc, alter_stift);
    DeleteObject(stift);
    ReleaseDC(hwnd, dc);
}

void aenderung_ins_bild(HWND hwnd, int* x, int* y) {
    MARKEN* m = marken(hwnd);
    DVI_DOC* doc = doc_of(hwnd);
    if (!m || doc != m->doc || m->a.zahl == 0 || !doc->seiten[m->seite]) return;
    const SEITE* s = doc->seiten[m->seite];
    int32_t f = (int32_t)doc->status.hfaktor, g = (int32_t)doc->status.vfaktor;
    if (f < 1 || g < 1) return;
    RECT r;
    GetClientRect(hwnd, &r);
    const AENDERUNG& b = m->a.box[0];
    int links = (int)((b.x0 - s->x) / f), oben = (int)((b.y0 - s->y) / g);
    int rechts = (int)((b.x1 - s->x) / f), unten = (int)((b.y1 - s->y) / g);
    // A quarter of the window above and left of the area, where it helps.
    if (oben < *y || unten > *y + r.bottom) *y = oben - r.bottom / 4 > 0 ? oben - r.bottom / 4 : 0;
    if (links < *x || rechts > *x + r.right) *x = links - r.right / 4 > 0 ? links - r.right / 4 : 0;
}

void vergiss_aenderungen(HWND hwnd) {
    MARKEN* m = reinterpret_cast<MARKEN*>(nimm_fach(hwnd, FACH_AENDERUNGEN));
    if (!m) return;
    aenderungen_frei(&m->a);
    delete m;
}
