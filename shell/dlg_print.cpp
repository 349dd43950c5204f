// "&Drucken...": the system's print dialog with the document's pages,
// the number of copies and the printer (kept in PDlg for the rest of the
// run), then one job with the pages chosen. The dialog numbers the pages
// as the start page does: TeX's page numbers, or positions counted from 1
// when the document counts pages physically or a TeX number does not fit
// the dialog's fields. Two pages on a sheet follow the setting of the
// print range (option -d).
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "engine/print_range.h"
#include "platform/platform.h"
#include "shell/printing.h"
#include "shell/shell.h"

namespace {

// The largest number the dialog's page fields take (a WORD; 0xFFFF is
// taken by the dialog itself).
const int32_t GROESSTE_NUMMER = 0xFFFE;

// How the dialog numbers the pages, and its bounds.
struct NUMMERN {
    bool tex;  // TeX's page numbers, else positions from 1
    int32_t kleinste, groesste;
    int32_t aktuelle;  // the displayed page's number
};

int32_t seitenzahl(const DVI_DOC* doc) {
    int32_t n = 0;
    while (n < doc->limit_seiten && doc->seiten[n]) ++n;
    return n;
}

NUMMERN nummern(const DVI_DOC* doc, int32_t n) {
    NUMMERN z{!doc->status.physikal, 0, 0, 0};
    for (int32_t i = 0; i < n && z.tex; ++i) {
        int32_t nr = doc->seiten[i]->nr;
        if (nr < 0 || nr > GROESSTE_NUMMER) z.tex = false;
        if (i == 0 || nr < z.kleinste) z.kleinste = nr;
        if (i == 0 || nr > z.groesste) z.groesste = nr;
    }
    int32_t d = doc->dseite >= 0 && doc->dseite < n ? doc->dseite : 0;
    if (z.tex) {
        z.aktuelle = doc->seiten[d]->nr;
    } else {
        z.kleinste = 1;
        z.groesste = n < GROESSTE_NUMMER ? n : GROESSTE_NUMMER;
        z.aktuelle = d + 1 <= z.groesste ? d + 1 : z.groesste;
    }
    return z;
}

// The physical indices of the pages von to bis, in the order printed.
int32_t auswahl(const DVI_DOC* doc, const NUMMERN& z, int32_t n, int32_t von, int32_t bis, int32_t* seiten) {
    if (z.tex) return druckbereich(doc, von, bis, UNSORT_DRUCK ? 1 : 0, seiten);
    int32_t k = 0;
    for (int32_t i = von - 1; i <= bis - 1 && i < n; ++i)
        if (i >= 0) seiten[k++] = i;
    return k;
}

// The dialog on PDlg; true when confirmed with a device context.
bool dialog(const NUMMERN& z) {
    PDlg.lStructSize = sizeof PDlg;
    PDlg.hwndOwner = frame_hwnd();
    PDlg.hInstance = hInst;
    PDlg.Flags = PD_RETURNDC | PD_PAGENUMS | PD_NOSELECTION | PD_COLLATE;
    PDlg.lpPrintTemplateName = nullptr;
    PDlg.hDC = nullptr;
    PDlg.nMinPage = static_cast<WORD>(z.kleinste);
    PDlg.nMaxPage = static_cast<WORD>(z.groesste);
    PDlg.nFromPage = static_cast<WORD>(z.aktuelle);
    PDlg.nToPage = static_cast<WORD>(z.groesste);
    PDlg.nCopies = 1;
    return PrintDlgA(&PDlg) && PDlg.hDC;
}

// The job of a confirmed dialog on PDlg.hDC.
int16_t drucke_auswahl(DVI_DOC* doc, const NUMMERN& z, int32_t n) {
    int32_t von = z.kleinste, bis = z.groesste;
    if (PDlg.Flags & PD_PAGENUMS) {
        von = PDlg.nFromPage;
        bis = PDlg.nToPage;
    }
    int32_t* seiten = static_cast<int32_t*>(alloc_retry(doc, sizeof(int32_t) * static_cast<size_t>(n), 8000));
    if (!seiten) return -1;
    int32_t anzahl = auswahl(doc, z, n, von, bis, seiten);
    int16_t r = 0;
    if (anzahl == 0)
        WriteLN(doc, KEINE_SEITE_IM_BEREICH);
    else
        r = drucke_kopien(PDlg.hDC, doc, seiten, anzahl, ADD_BLAETTER_DRUCK ? 1 : 0, PDlg.nCopies,
                          (PDlg.Flags & PD_COLLATE) != 0);
    plat_free(seiten);
    return r;
}

int16_t mit_dialog(DVI_DOC* doc) {
    goto_page(doc, KEINE_SEITE);  // the whole table, for the last page
    int32_t n = doc->seiten ? seitenzahl(doc) : 0;
    if (n == 0) return 0;
    NUMMERN z = nummern(doc, n);
    if (!dialog(z)) {
        // Cancelled says nothing; a printer that could not be opened does.
        if (CommDlgExtendedError() != 0) {
            WriteLN(doc, DRUCKER_FEHLER);
            return -1;
        }
        return 0;
    }
    int16_t r = drucke_auswahl(doc, z, n);
    DeleteDC(PDlg.hDC);
    PDlg.hDC = nullptr;
    return r;
}

}  // namespace

int16_t drucke_mit_dialog(HWND hwnd, DVI_DOC* doc) {
    if (!doc || doc->status.reading || ist_belegt(hwnd) || !doc->seiten) return 0;
    // The dialog and the pages read for the job yield to the message
    // loop: a close meanwhile waits for them.
    belegt_anfang(hwnd);
    int16_t r = mit_dialog(doc);
    belegt_ende(hwnd);
    erledige_wartende();
    return r;
}
