// Suchen and Weitersuchen: the search dialog, the search from the place of
// the last match (or the shown page) through the document, the turn to
// the match's page and its mark, which lasts until the next command.
#include <climits>
#include <cstdio>
#include <string>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/pages.h"
#include "engine/src_search.h"
#include "engine/src_table.h"
#include "text/search.h"
#include "resources/dialog_ids.h"
#include "resources/ids.h"
#include "shell/dialogs.h"
#include "shell/dlg_intern.h"
#include "shell/shell.h"

namespace {

// The search of the process, as the dialog left it.
char suchtext[128];
bool gross_klein;
bool vorwaerts = true;

// The last match: document, page and place; the next search goes on after
// it while its page is shown.
const DVI_DOC* fund_doc;
TEXT_FUND letzter;

RECT* fund_rechteck(HWND hwnd) { return reinterpret_cast<RECT*>(fach(hwnd, FACH_FUND)); }

void anfang(HWND hdlg) {
    SetDlgItemTextA(hdlg, IDC_SUCHTEXT, suchtext);
    CheckDlgButton(hdlg, IDC_GROSS_KLEIN, gross_klein ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(hdlg, IDC_VORWAERTS, IDC_RUECKWAERTS, vorwaerts ? IDC_VORWAERTS : IDC_RUECKWAERTS);
}

void uebernimm(HWND hdlg) {
    lies_feld(hdlg, IDC_SUCHTEXT, suchtext, sizeof suchtext);
    gross_klein = IsDlgButtonChecked(hdlg, IDC_GROSS_KLEIN) == BST_CHECKED;
    vorwaerts = IsDlgButtonChecked(hdlg, IDC_RUECKWAERTS) != BST_CHECKED;
}

INT_PTR CALLBACK SuchenDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        anfang(hdlg);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    return ok_oder_abbruch(hdlg, wParam, uebernimm, 1);
}

// The info line: the page, and the source file and line of the nearest
// source special before the match when the page has them.
void melde_fund(DVI_DOC* doc, const TEXT_FUND& f) {
    char text[400];
    const SEITE* s = doc->seiten[f.seite];
    std::snprintf(text, sizeof text, "Gefunden auf Seite %ld", static_cast<long>(s->nr));
    std::string zeile = text;
    const SRC_TABELLE* t = s->src_tabelle;
    int32_t i = t ? src_naechste(t, f.x0, f.y1, src_zeilen_toleranz(doc->v_dpi)) : -1;
    char pfad[MAX_PATH];
    if (i >= 0 && src_quelldatei(doc, i, pfad, sizeof pfad)) {
        std::snprintf(text, sizeof text, " (%s, Zeile %ld)", pfad, static_cast<long>(t->stellen[i].zeile));
        zeile += text;
    }
    WriteLN(doc, zeile.c_str());
}

// Shows the match's page, scrolls the match into view and marks it.
void zeige_fund(HWND hwnd, DVI_DOC* doc, const TEXT_FUND& f) {
    if (doc->dseite != f.seite && read_page(doc, f.seite) != 0) {
        doc->close_pending = 1;
        return;
    }
    doc->status.reading = 0;
    const SEITE* s = doc->seiten[f.seite];
    if (doc->dseite != f.seite || !s) return;
    int hf = static_cast<int>(doc->status.hfaktor), vf = static_cast<int>(doc->status.vfaktor);
    RECT* m = new RECT{(f.x0 - s->x) / hf - 1, (f.y0 - s->y) / vf - 1, (f.x1 - s->x) / hf + 1, (f.y1 - s->y) / vf + 1};
    RECT c;
    GetClientRect(hwnd, &c);
    in_sicht(hwnd, SB_HORZ, m->left, c.right);
    in_sicht(hwnd, SB_VERT, m->top, c.bottom);
    ende_fund(hwnd);
    setze_fach(hwnd, FACH_FUND, reinterpret_cast<uintptr_t>(m));
    InvalidateRect(hwnd, nullptr, FALSE);
    melde_fund(doc, f);
}

// Where the search starts: after (or before) the last match while its
// page is shown, else at the start (or end) of the shown page.
void startpunkt(const DVI_DOC* doc, int32_t* seite, int32_t* pos) {
    if (fund_doc == doc && letzter.seite == doc->dseite) {
        *seite = letzter.seite;
        *pos = letzter.anfang;
        return;
    }
    *seite = doc->dseite;
    *pos = vorwaerts ? -1 : INT32_MAX;
}

void nicht_gefunden(DVI_DOC* doc) {
    WriteLN(doc, "Suchtext nicht gefunden!");
    Warning(3260);
}

void suche(HWND hwnd, DVI_DOC* doc) {
    std::vector<uint32_t> muster = text_muster(suchtext, gross_klein);
    if (muster.empty()) return;
    int32_t seite, pos;
    startpunkt(doc, &seite, &pos);
    TEXT_FUND f = {};
    mouse_form(WAIT_CURSOR);
    WriteLN(doc, "Suche...");
    int16_t r = text_finden(doc, muster, gross_klein, vorwaerts, seite, pos, &f);
    // At the end (or the start) of the document: from the other end on,
    // when the search did not begin there.
    bool vom_rand = seite == (vorwaerts ? 0 : text_seitenzahl(doc) - 1) && pos == (vorwaerts ? -1 : INT32_MAX);
    if (r == -1 && !vom_rand && !doc->close_pending) {
        mouse_form(ARROW_CURSOR);
        if (Frage(vorwaerts ? 3261 : 3262, 0)) {
            mouse_form(WAIT_CURSOR);
            r = text_finden(doc, muster, gross_klein, vorwaerts, TEXT_VOR_ANFANG, 0, &f);
        } else {
            r = 0;
            WriteLN(doc, "");
        }
    }
    mouse_form(ARROW_CURSOR);
    if (r == 1) {
        fund_doc = doc;
        letzter = f;
        zeige_fund(hwnd, doc, f);
    } else if (r == -1) {
        nicht_gefunden(doc);
    } else if (!doc->close_pending) {
        WriteLN(doc, "Suche abgebrochen!");
    }
}

// One search at a time per window; a close meanwhile waits for it.
void suche_im_fenster(HWND hwnd, DVI_DOC* doc) {
    if (doc->status.reading || ist_belegt(hwnd)) {
        // Asked again while one runs: that one stops.
        text_anhalten();
        return;
    }
    belegt_anfang(hwnd);
    suche(hwnd, doc);
    belegt_ende(hwnd);
    erledige_wartende();
}

}  // namespace

bool text_dialog(HWND fenster, const DVI_DOC* doc, int vorlage, DLGPROC proc) {
    if (doc->status.reading || ist_belegt(fenster)) {
        text_anhalten();
        return false;
    }
    HINSTANCE inst = hInst ? hInst : GetModuleHandleA(nullptr);
    return DialogBoxParamA(inst, MAKEINTRESOURCEA(vorlage), fenster, proc, 0) == 1;
}

void suchen_dialog(HWND hwnd, DVI_DOC* doc) {
    if (!text_dialog(hwnd, doc, DLG_SUCHEN, SuchenDialog)) return;
    // A new search text or direction starts from the shown page.
    fund_doc = nullptr;
    suche_im_fenster(hwnd, doc);
}

void weitersuchen(HWND hwnd, DVI_DOC* doc) {
    if (!suchtext[0]) {
        suchen_dialog(hwnd, doc);
        return;
    }
    suche_im_fenster(hwnd, doc);
}

void zeichne_fund(HWND hwnd, HRGN neu) {
    RECT* m = fund_rechteck(hwnd);
    if (m && !IsIconic(hwnd)) {
        HDC dc = GetDC(hwnd);
        // Only what the paint has just drawn: the rest is inverted already.
        if (neu) SelectClipRgn(dc, neu);
        int x = GetScrollPos(hwnd, SB_HORZ), y = GetScrollPos(hwnd, SB_VERT);
        RECT r = {m->left - x, m->top - y, m->right - x, m->bottom - y};
        InvertRect(dc, &r);
        ReleaseDC(hwnd, dc);
    }
    if (neu) DeleteObject(neu);
}

HRGN fund_vor_paint(HWND hwnd) {
    if (!fund_rechteck(hwnd)) return nullptr;
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    if (r && GetUpdateRgn(hwnd, r, FALSE) == ERROR) {
        DeleteObject(r);
        return nullptr;
    }
    return r;
}

void ende_fund(HWND hwnd) {
    RECT* m = reinterpret_cast<RECT*>(nimm_fach(hwnd, FACH_FUND));
    if (!m) return;
    delete m;
    InvalidateRect(hwnd, nullptr, FALSE);
}
