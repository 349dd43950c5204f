// The page dialog: a TeX page number (as the title shows it in brackets),
// or with the box ticked a position counted from 1 (as the status line
// shows it, "Seite n von N"). It opens with the kind of number the
// document pages by, filled in for the page shown, so that OK on it stays.
#include <cstdio>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/pages.h"
#include "resources/dialog_ids.h"
#include "resources/ids.h"
#include "shell/dialog_fields.h"
#include "shell/dialogs.h"
#include "shell/dlg_intern.h"
#include "shell/shell.h"

namespace {

DVI_DOC* doc;
// False when a reader was running as the dialog opened (it may have been
// opened from a yield): the request is then refused, as read_page would
// refuse it, and clearing `reading` would break that reader's guard.
bool frei;

const SEITE* gezeigt(const DVI_DOC* d) {
    if (!d->seiten || d->dseite < 0 || d->dseite >= d->limit_seiten) return nullptr;
    return d->seiten[d->dseite];
}

void anfang(HWND hdlg, DVI_DOC* d) {
    doc = d;
    const SEITE* s = gezeigt(doc);
    bool position = doc->status.physikal != 0;
    int32_t nr = !s ? 0 : position ? doc->dseite + 1 : s->nr;
    CheckDlgButton(hdlg, IDC_PHYSIKALISCH, position ? BST_CHECKED : BST_UNCHECKED);
    char text[16];
    snprintf(text, sizeof text, "%ld", static_cast<long>(nr));
    SetDlgItemTextA(hdlg, IDC_SEITE, text);
}

// The page the number names; the page shown when it carries that number.
int32_t ziel(HWND hdlg, int32_t n) {
    if (IsDlgButtonChecked(hdlg, IDC_PHYSIKALISCH) == BST_CHECKED) return goto_position(doc, n);
    const SEITE* s = gezeigt(doc);
    if (s && s->nr == n) return doc->dseite;
    return goto_tex_page(doc, n);
}

void gehe(HWND hdlg) {
    char text[64];
    lies_feld(hdlg, IDC_SEITE, text, sizeof text);
    int32_t n;
    if (!text_zu_int(text, &n) || !frei) return;
    // One request per dialog: an OK that arrives while this one searches
    // or reads (both yield to the dialog) must not start another.
    frei = false;
    n = ziel(hdlg, n);
    if (n == KEINE_SEITE) {
        Warning(3215);
        return;
    }
    doc->status.reading = 0;
    int16_t r = n != doc->dseite ? read_page(doc, n) : 0;
    doc->status.reading = 0;
    // The reading was abandoned: the window closes with its document, as
    // after any page command.
    if (r != 0) doc->close_pending = 1;
}

}  // namespace

INT_PTR CALLBACK GotoDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        anfang(hdlg, reinterpret_cast<DVI_DOC*>(lParam));
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    return ok_oder_abbruch(hdlg, wParam, gehe, 0);
}

void gehe_zu_dialog(HINSTANCE inst, HWND fenster, DVI_DOC* d) {
    frei = !d->status.reading && !ist_belegt(fenster);
    // A close meanwhile waits until the dialog is done with the record.
    belegt_anfang(fenster);
    DialogBoxParamA(inst, MAKEINTRESOURCEA(DLG_GEHE_ZU), fenster, GotoDialog, reinterpret_cast<LPARAM>(d));
    belegt_ende(fenster);
    erledige_wartende();
}
