// Printing: the displayed page (the print dialog on the shared PDlg) and
// a range of pages (the dispatcher's print options or the print dialog,
// on the printer of PDlg); one job named by the document's title. A page
// rendered at the printer's resolution goes to paper pixel for pixel; a
// page of another resolution is scaled to its true size.
#include <cstring>

#include "core/dvi_doc.h"
#include "platform/platform.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "platform/display.h"
#include "render/print_buffer.h"
#include "shell/printing.h"
#include "shell/shell.h"

const char* const DRUCKER_FEHLER = "Der Drucker meldet einen Fehler!";

namespace {

const char* const SCHICKE_DATEN = "Schicke Daten an den Drucker";
const char* const NICHT_DRUCKBAR = "Die Seite kann nicht gedruckt werden!";
const char* const SKALIERT = "Die Seite wird auf die Auflösung des Druckers skaliert!";
const char* const ABGEBROCHEN = "Drucken abgebrochen!";

// A page of this job (or picture) was scaled, not drawn at the printer's
// own resolution: said in the protocol once per job; the user is told
// once in the run, by a box after the job.
bool skaliert = false;
bool skaliert_gesagt = false;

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

// n pixels of a page at `von` dpi on a device of `zu` dpi, rounded; the
// same n when either resolution is unknown.
int32_t auf_geraet(int32_t n, int32_t von, int32_t zu) {
    if (von <= 0 || zu <= 0 || von == zu) return n;
    return static_cast<int32_t>((static_cast<int64_t>(n) * zu + von / 2) / von);
}

void sage_skaliert(DVI_DOC* doc) {
    if (skaliert) return;
    skaliert = true;
    WriteLN(doc, SKALIERT);
}

// After the job: the box, once in the run.
void melde_skaliert() {
    if (!skaliert || skaliert_gesagt) return;
    skaliert_gesagt = true;
    if (USER == DAU) plat_message_box(SKALIERT, BOX_WARNING);
}

// A reduction of the true size, zaehler / nenner (1 / 1: none).
struct MASS {
    int64_t zaehler, nenner;
};

// The page at x (device pixels) in its true size: one device pixel per
// page pixel when the page has the device's resolution, else scaled;
// reduced by `mass` on top. The width drawn goes to *breite.
int16_t zeichne(HDC hdc, DVI_DOC* doc, const DRUCK_PUFFER& p, int x, MASS mass, int32_t* breite) {
    DIB_1BIT bi;
    beschreibe(bi, p);
    int32_t w = auf_geraet(p.breite, doc->h_dpi, GetDeviceCaps(hdc, LOGPIXELSX));
    int32_t h = auf_geraet(p.hoehe, doc->v_dpi, GetDeviceCaps(hdc, LOGPIXELSY));
    if (w != p.breite || h != p.hoehe) sage_skaliert(doc);
    w = static_cast<int32_t>(w * mass.zaehler / mass.nenner);
    h = static_cast<int32_t>(h * mass.zaehler / mass.nenner);
    int zeilen = StretchDIBits(hdc, x, 0, w, h, 0, 0, p.breite, p.hoehe, p.pixel,
                               reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, SRCCOPY);
    *breite = w;
    return (zeilen == 0 || zeilen == static_cast<int>(GDI_ERROR)) ? -1 : 1;
}

// Two pages on a sheet: both reduced together to the printable area when
// they do not fit it side by side in their true size. Measured on the
// displayed page of `doc`, as every page of a document has its size.
MASS zwei_auf_blatt(HDC hdc, const DVI_DOC* doc) {
    MASS m{1, 1};
    const SEITE* s = gezeigte_seite(doc);
    if (!s) return m;
    int64_t w = 2 * static_cast<int64_t>(auf_geraet(s->weite, doc->h_dpi, GetDeviceCaps(hdc, LOGPIXELSX)));
    int64_t h = auf_geraet(s->hoehe, doc->v_dpi, GetDeviceCaps(hdc, LOGPIXELSY));
    int64_t bw = GetDeviceCaps(hdc, HORZRES), bh = GetDeviceCaps(hdc, VERTRES);
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0 || (w <= bw && h <= bh)) return m;
    // The smaller of bw / w and bh / h.
    return bw * h <= bh * w ? MASS{bw, w} : MASS{bh, h};
}

// The print dialog as the command runs it, with the displayed page as
// its one page and the page's paper; the device context of the printer
// chosen, or null when cancelled.
HDC drucker_waehlen(DVI_DOC* doc) {
    WORD nr = druck_nummer(doc);
    papier_einstellen(doc);
    PDlg.lStructSize = sizeof PDlg;
    PDlg.hwndOwner = frame_hwnd();
    PDlg.hInstance = hInst;
    PDlg.Flags = PD_RETURNDC | PD_SHOWHELP | PD_PAGENUMS | PD_NOSELECTION;
    PDlg.nMinPage = PDlg.nMaxPage = PDlg.nFromPage = PDlg.nToPage = nr;
    PDlg.lpPrintTemplateName = nullptr;
    PDlg.hDC = nullptr;
    if (!PrintDlgA(&PDlg)) return nullptr;
    return PDlg.hDC;
}

// Copies the printer driver cannot make itself come back in nCopies.
int kopien() { return PDlg.nCopies > 1 ? PDlg.nCopies : 1; }

// What one job prints: `kopien` sheets of the displayed page, or
// `kopien` times the pages `seiten` (one or, `doppelt`, two side by side
// on a sheet), each copy whole when `sortiert`, else each sheet
// `kopien` times over.
struct AUFTRAG {
    const int32_t* seiten;  // null: the displayed page
    int32_t anzahl;
    int16_t doppelt;
    int kopien;
    bool sortiert;
};

// Sheets of one copy.
int32_t blaetter_einer_kopie(const AUFTRAG& a) {
    if (!a.seiten) return 1;
    return a.doppelt ? a.anzahl / 2 + a.anzahl % 2 : a.anzahl;
}

int32_t blaetter(const AUFTRAG& a) { return blaetter_einer_kopie(a) * a.kopien; }

int16_t seitenbild_bei(HDC hdc, DVI_DOC* doc, int x, MASS mass, int32_t* breite) {
    DRUCK_PUFFER p;
    if (druck_puffer_anfang(doc, &p) != 1) return 0;
    int16_t r = zeichne(hdc, doc, p, x, mass, breite);
    druck_puffer_ende(doc, &p);
    return r;
}

// Page `seite` at x: from the record at the printer's resolution when it
// renders the page with every character, else from the window's
// document, shown there as it is drawn. With `zwei` reduced to fit two
// on the sheet, measured on the page drawn.
int16_t seite_bei(HDC hdc, DVI_DOC* doc, DVI_DOC* druck, int32_t seite, int x, bool zwei, int32_t* breite) {
    if (druck && druck_doc_seite(druck, seite) == 1) {
        int16_t r = seitenbild_bei(hdc, druck, x, zwei ? zwei_auf_blatt(hdc, druck) : MASS{1, 1}, breite);
        druck_doc_seite_frei(druck, seite);
        return r;
    }
    if (doc->dseite != seite && (read_page(doc, seite) != 0 || doc->dseite != seite)) return 0;
    return seitenbild_bei(hdc, doc, x, zwei ? zwei_auf_blatt(hdc, doc) : MASS{1, 1}, breite);
}

// Sheet k of the job.
int16_t drucke_blatt(HDC hdc, DVI_DOC* doc, DVI_DOC* druck, const AUFTRAG& a, int32_t k) {
    int32_t breite = 0;
    if (!a.seiten) return seite_bei(hdc, doc, druck, doc->dseite, 0, false, &breite);
    int32_t n = blaetter_einer_kopie(a);
    int32_t blatt = a.sortiert ? k % n : k / a.kopien;
    int32_t pro_blatt = a.doppelt ? 2 : 1;
    int x = 0;
    for (int32_t j = blatt * pro_blatt; j < (blatt + 1) * pro_blatt && j < a.anzahl; ++j) {
        int16_t r = seite_bei(hdc, doc, druck, a.seiten[j], x, a.doppelt != 0, &breite);
        if (r != 1) return r;
        x += breite;
    }
    return 1;
}

// The record at the printer's resolution, when that is not the page's
// and the document has a resolution at all; null otherwise.
DVI_DOC* druck_doc(HDC hdc, const DVI_DOC* doc) {
    int32_t h = GetDeviceCaps(hdc, LOGPIXELSX), v = GetDeviceCaps(hdc, LOGPIXELSY);
    if (doc->h_dpi <= 0 || doc->v_dpi <= 0 || !doc->datei[0] || (h == doc->h_dpi && v == doc->v_dpi)) return nullptr;
    return druck_doc_oeffnen(doc, h, v);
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
    skaliert = false;
    DVI_DOC* druck = druck_doc(hdc, doc);
    abbruch_anfang();
    for (int32_t k = 0; k < blaetter(a) && r == 1; ++k) {
        // Between sheets the other windows have their turn, and the user
        // may cancel the job.
        if (k > 0) abbruch_blick();
        if (abbruch_gewuenscht()) {
            r = 0;
            break;
        }
        if (StartPage(hdc) <= 0) {
            r = -1;
            break;
        }
        r = drucke_blatt(hdc, doc, druck, a, k);
        // Said once the last sheet is drawn: a range reads pages before.
        if (r == 1 && k == blaetter(a) - 1) WriteLN(doc, SCHICKE_DATEN);
        if (r == 1 && EndPage(hdc) <= 0) r = -1;
    }
    // A last look before the job is sent.
    if (r == 1) abbruch_blick();
    bool abgebrochen = abbruch_gewuenscht();
    if (abgebrochen) r = 0;
    abbruch_ende();
    druck_doc_schliessen(druck);
    // An empty, broken or cancelled job is not sent: it is withdrawn.
    if (r != 1) {
        AbortDoc(hdc);
        WriteLN(doc, abgebrochen ? ABGEBROCHEN : r == 0 ? NICHT_DRUCKBAR : DRUCKER_FEHLER);
        return r;
    }
    if (EndDoc(hdc) <= 0) {
        WriteLN(doc, DRUCKER_FEHLER);
        return -1;
    }
    melde_skaliert();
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
    skaliert = false;
    int16_t r = seitenbild_bei(hdc, doc, 0, MASS{1, 1}, &breite);
    melde_skaliert();
    return r;
}

void PrintDocPage(HDC hdc, DVI_DOC* doc) { drucke_seitenbild(hdc, doc); }

int16_t drucke_job(HDC hdc, DVI_DOC* doc, int anzahl) {
    return job(hdc, doc, AUFTRAG{nullptr, 0, 0, anzahl, true});
}

int16_t drucke_kopien(HDC hdc, DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt, int kopien,
                      bool sortiert) {
    int32_t vorher = doc->dseite;
    int16_t r = job(hdc, doc, AUFTRAG{seiten, anzahl, doppelt, kopien > 1 ? kopien : 1, sortiert});
    if (doc->dseite != vorher) read_page(doc, vorher);
    return r;
}

int16_t drucke_seiten(HDC hdc, DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt) {
    return drucke_kopien(hdc, doc, seiten, anzahl, doppelt, 1, true);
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
    HDC hdc = drucker_waehlen(doc);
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
