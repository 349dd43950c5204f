// Printing the displayed page: the print dialog on the shared PDlg, one
// job named by the document's title, and the page drawn one printer pixel
// per page pixel from the full-size display buffer.
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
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

int16_t zeichne(HDC hdc, const DRUCK_PUFFER& p) {
    DIB_1BIT bi;
    beschreibe(bi, p);
    int zeilen = StretchDIBits(hdc, 0, 0, p.breite, p.hoehe, 0, 0, p.breite, p.hoehe, p.pixel,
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

}  // namespace

int16_t drucke_seitenbild(HDC hdc, DVI_DOC* doc) {
    DRUCK_PUFFER p;
    if (druck_puffer_anfang(doc, &p) != 1) return 0;
    int16_t r = zeichne(hdc, p);
    druck_puffer_ende(doc, &p);
    return r;
}

void PrintDocPage(HDC hdc, DVI_DOC* doc) { drucke_seitenbild(hdc, doc); }

int16_t drucke_job(HDC hdc, DVI_DOC* doc, int anzahl) {
    char name[sizeof doc->titel];
    std::memcpy(name, doc->titel, sizeof name);
    name[sizeof name - 1] = 0;
    DOCINFOA di;
    std::memset(&di, 0, sizeof di);
    di.cbSize = sizeof di;
    di.lpszDocName = name;
    if (StartDocA(hdc, &di) <= 0) {
        WriteLN(doc, DRUCKER_FEHLER);
        return -1;
    }
    int16_t r = 1;
    for (int i = 0; i < anzahl && r == 1; ++i) {
        if (StartPage(hdc) <= 0) {
            r = -1;
            break;
        }
        r = drucke_seitenbild(hdc, doc);
        if (r == 1 && i == 0) WriteLN(doc, SCHICKE_DATEN);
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
