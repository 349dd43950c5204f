// Printing: the displayed page (the print dialog on the shared PDlg) and
// a range of pages (the dispatcher's print options, on the printer of
// PDlg); one job named by the document's title, each page drawn one
// printer pixel per page pixel from the full-size display buffer.
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "platform/display.h"
#include "render/print_buffer.h"
#include "shell/printing.h"
#include "shell/shell.h"

namespace {

const char* const SCHICKE_DATEN = "Schicke Daten an den Drucker";
const char* const NICHT_DRUCKBAR = "Die Seite kann nicht gedruckt werden!";
const char* const DRUCKER_FEHLER = "Der Drucker meldet einen Fehler!";

struct DIB_1BIT {
    BITMAPINFOHEADER kopf;
    RGBQUAD farben[2];
};

// Bottom-up rows as in the buffer; index 0 paper, 1 ink.
void beschreibe(DIB_1BIT& bi, const DRUCK_PUFFER& p) {
    std::memset(&bi, 0, sizeof bi);
    bi.kopf.biSize = sizeof(BITMAPINFOHEADER);
    bi.kopf.biWidth = p.breite;
    bi.kopf.biHeight = p.hoehe;
    bi.kopf.biPlanes = 1;
    bi.kopf.biBitCount = 1;
    bi.kopf.biCompression = BI_RGB;
    bi.farben[0] = {255, 255, 255, 0};
    bi.farben[1] = {0, 0, 0, 0};
}

int16_t zeichne(HDC hdc, const DRUCK_PUFFER& p, int x) {
    DIB_1BIT bi;
    beschreibe(bi, p);
    int zeilen = StretchDIBits(hdc, x, 0, p.breite, p.hoehe, 0, 0, p.breite, p.hoehe, p.pixel,
                               reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
    return (zeilen == 0 || zeilen == static_cast<int>(GDI_ERROR)) ? -1 : 1;
}

// The print dialog as the command runs it; the device context of the
// printer chosen, or null when cancelled.
HDC drucker_waehlen() {
    PDlg.lStructSize = sizeof PDlg;
    PDlg.hwndOwner = frame_hwnd();
    PDlg.hInstance = hInst;
    PDlg.Flags = PD_RETURNDC | PD_SHOWHELP;
    PDlg.lpPrintTemplateName = nullptr;
    PDlg.hDC = nullptr;
    if (!PrintDlgA(&PDlg)) return nullptr;
    return PDlg.hDC;
}

// Copies the printer driver cannot make itself come back in nCopies.
int kopien() { return PDlg.nCopies > 1 ? PDlg.nCopies : 1; }

// What one job prints: `kopien` sheets of the displayed page, or the
// pages `seiten` (one or, `doppelt`, two side by side on a sheet).
struct AUFTRAG {
    const int32_t* seiten;  // null: the displayed page
    int32_t anzahl;
    int16_t doppelt;
    int kopien;
};

int32_t blaetter(const AUFTRAG& a) {
    if (!a.seiten) return a.kopien;
    return a.doppelt ? a.anzahl / 2 + a.anzahl % 2 : a.anzahl;
}

int16_t seitenbild_bei(HDC hdc, DVI_DOC* doc, int x, int32_t* breite) {
    DRUCK_PUFFER p;
    if (druck_puffer_anfang(doc, &p) != 1) return 0;
    int16_t r = zeichne(hdc, p, x);
    *breite = p.breite;
    druck_puffer_ende(doc, &p);
    return r;
}

// Sheet k of the job; the pages of a range are shown one after the other
// as they are drawn.
int16_t drucke_blatt(HDC hdc, DVI_DOC* doc, const AUFTRAG& a, int32_t k) {
    int32_t breite = 0;
    if (!a.seiten) return seitenbild_bei(hdc, doc, 0, &breite);
    int32_t pro_blatt = a.doppelt ? 2 : 1;
    int x = 0;
    for (int32_t j = k * pro_blatt; j < (k + 1) * pro_blatt && j < a.anzahl; ++j) {
        if (read_page(doc, a.seiten[j]) != 0 || doc->dseite != a.seiten[j]) return 0;
        int16_t r = seitenbild_bei(hdc, doc, x, &breite);
        if (r != 1) return r;
        x += breite;
    }
    return 1;
}

// One job named by the document's title, into PRINT_FILE when printing
// goes to a file.
int16_t job(HDC hdc, DVI_DOC* doc, const AUFTRAG& a) {
    char name[sizeof doc->titel];
    std::memcpy(name, doc->titel, sizeof name);
    name[sizeof name - 1] = 0;
    DOCINFOA di;
    std::memset(&di, 0, sizeof di);
    di.cbSize = sizeof di;
    di.lpszDocName = name;
    if (DATEI_DRUCKEN && PRINT_FILE[0]) di.lpszOutput = PRINT_FILE;
    if (StartDocA(hdc, &di) <= 0) {
        WriteLN(doc, DRUCKER_FEHLER);
        return -1;
    }
    int16_t r = 1;
    for (int32_t k = 0; k < blaetter(a) && r == 1; ++k) {
        if (StartPage(hdc) <= 0) {
            r = -1;
            break;
        }
        r = drucke_blatt(hdc, doc, a, k);
        // Said once the last sheet is drawn: a range reads pages before.
        if (r == 1 && k == blaetter(a) - 1) WriteLN(doc, SCHICKE_DATEN);
        if (r == 1 && EndPage(hdc) <= 0) r = -1;
    }
    // An empty or broken sheet is not sent: the job is withdrawn.
    if (r != 1) {
        AbortDoc(hdc);
        WriteLN(doc, r == 0 ? NICHT_DRUCKBAR : DRUCKER_FEHLER);
        return r;
    }
    if (EndDoc(hdc) <= 0) {
        WriteLN(doc, DRUCKER_FEHLER);
        return -1;
    }
    return 1;
}

// A device context for the printer of PDlg (the default printer, or the
// one chosen in the printer set-up), without a dialog; null when there
// is none.
HDC drucker_dc() {
    if (!PDlg.hDevNames) {
        std::memset(&PDlg, 0, sizeof PDlg);
        PDlg.lStructSize = sizeof PDlg;
        PDlg.Flags = PD_RETURNDEFAULT;
        if (!PrintDlgA(&PDlg) || !PDlg.hDevNames) return nullptr;
    }
    DEVNAMES* dn = static_cast<DEVNAMES*>(GlobalLock(PDlg.hDevNames));
    if (!dn) return nullptr;
    DEVMODEA* dm = PDlg.hDevMode ? static_cast<DEVMODEA*>(GlobalLock(PDlg.hDevMode)) : nullptr;
    const char* basis = reinterpret_cast<const char*>(dn);
    HDC hdc = CreateDCA(basis + dn->wDriverOffset, basis + dn->wDeviceOffset, nullptr, dm);
    if (dm) GlobalUnlock(PDlg.hDevMode);
    GlobalUnlock(PDlg.hDevNames);
    return hdc;
}

}  // namespace

int16_t drucke_seitenbild(HDC hdc, DVI_DOC* doc) {
    int32_t breite = 0;
    return seitenbild_bei(hdc, doc, 0, &breite);
}

void PrintDocPage(HDC hdc, DVI_DOC* doc) { drucke_seitenbild(hdc, doc); }

int16_t drucke_job(HDC hdc, DVI_DOC* doc, int anzahl) { return job(hdc, doc, AUFTRAG{nullptr, 0, 0, anzahl}); }

int16_t drucke_seiten(HDC hdc, DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt) {
    int32_t vorher = doc->dseite;
    int16_t r = job(hdc, doc, AUFTRAG{seiten, anzahl, doppelt, 1});
    if (doc->dseite != vorher) read_page(doc, vorher);
    return r;
}

int16_t plat_drucke_seiten(DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt) {
    if (!doc || doc->status.reading) return 0;
    HWND hwnd = reinterpret_cast<HWND>(doc->wh);
    HDC hdc = drucker_dc();
    if (!hdc) {
        WriteLN(doc, DRUCKER_FEHLER);
        return -1;
    }
    // Reading the pages yields to the message loop: a close meanwhile waits.
    if (hwnd) belegt_anfang(hwnd);
    int16_t r = drucke_seiten(hdc, doc, seiten, anzahl, doppelt);
    DeleteDC(hdc);
    if (hwnd) belegt_ende(hwnd);
    return r;
}

int16_t drucke_aktuelle_seite(HWND hwnd, DVI_DOC* doc) {
    // A page being read is only half drawn.
    if (!doc || doc->status.reading || ist_belegt(hwnd)) return 0;
    if (!druck_puffer_moeglich(doc)) {
        WriteLN(doc, NICHT_DRUCKBAR);
        return 0;
    }
    // The dialog runs a message loop: a close meanwhile waits for it.
    belegt_anfang(hwnd);
    HDC hdc = drucker_waehlen();
    int16_t r = 0;
    if (hdc) {
        r = drucke_job(hdc, doc, kopien());
        DeleteDC(hdc);
        PDlg.hDC = nullptr;
    }
    belegt_ende(hwnd);
    erledige_wartende();
    return r;
}
