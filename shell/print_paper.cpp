// The paper of a print job: the orientation of the document's page, and
// its paper size where the printer has that paper, set in the device mode
// of PDlg before the print dialog shows it, so that the dialog and the
// job agree.
#include "core/dvi_doc.h"
#include "engine/pages.h"
#include "engine/paper_size.h"
#include "shell/printing.h"
#include "shell/shell.h"

namespace {

// The papers a document names, in tenths of a millimetre (portrait).
struct PAPIER {
    int16_t art;
    int32_t breite, hoehe;
};
const PAPIER PAPIERE[] = {
    {DMPAPER_A3, 2970, 4200},     {DMPAPER_A4, 2100, 2970},     {DMPAPER_A5, 1480, 2100},
    {DMPAPER_B5, 1820, 2570},     {DMPAPER_LETTER, 2159, 2794}, {DMPAPER_LEGAL, 2159, 3556},
};
const int32_t TOLERANZ = 20;  // 2 mm: what a size given in points rounds to

// Hundredths of a pixel at dpi into tenths of a millimetre.
int32_t zehntel_mm(int32_t hundertstel, int32_t dpi) {
    return dpi > 0 ? (int32_t)((int64_t)hundertstel * 254 / ((int64_t)dpi * 100)) : 0;
}

bool nahe(int32_t a, int32_t b) { return a - b <= TOLERANZ && b - a <= TOLERANZ; }

// The paper named by the document (in either orientation), or 0.
int16_t papierart(int32_t b, int32_t h) {
    int32_t kurz = b < h ? b : h, lang = b < h ? h : b;
    for (const PAPIER& p : PAPIERE)
        if (nahe(kurz, p.breite) && nahe(lang, p.hoehe)) return p.art;
    return 0;
}

// Whether the printer of PDlg offers this paper.
bool drucker_hat(const DEVMODEA* dm, int16_t art) {
    const char* geraet = reinterpret_cast<const char*>(dm->dmDeviceName);
    int n = DeviceCapabilitiesA(geraet, nullptr, DC_PAPERS, nullptr, nullptr);
    if (n <= 0 || n > 1024) return false;
    WORD arten[1024];
    if (DeviceCapabilitiesA(geraet, nullptr, DC_PAPERS, reinterpret_cast<char*>(arten), nullptr) != n) return false;
    for (int i = 0; i < n; ++i)
        if (arten[i] == static_cast<WORD>(art)) return true;
    return false;
}

// PDlg with the device mode of the printer in use (the default printer
// the first time); false when there is none.
bool geraetemodus() {
    if (PDlg.hDevMode) return true;
    PRINTDLGA p = PDlg;
    p.lStructSize = sizeof p;
    p.hwndOwner = frame_hwnd();
    p.Flags = PD_RETURNDEFAULT;
    p.hDC = nullptr;
    if (!PrintDlgA(&p)) return false;
    PDlg.hDevMode = p.hDevMode;
    PDlg.hDevNames = p.hDevNames;
    return PDlg.hDevMode != nullptr;
}

}  // namespace

void papier_einstellen(DVI_DOC* doc) {
    const SEITE* s = gezeigte_seite(doc);
    int32_t b = 0, h = 0;
    bool benannt = papier_der_datei(doc, &b, &h);
    if (benannt) {
        b = zehntel_mm(b, doc->h_dpi);
        h = zehntel_mm(h, doc->v_dpi);
    } else if (s) {
        b = zehntel_mm(s->weite * 100, doc->h_dpi);
        h = zehntel_mm(s->hoehe * 100, doc->v_dpi);
    }
    if (b <= 0 || h <= 0 || !geraetemodus()) return;
    DEVMODEA* dm = static_cast<DEVMODEA*>(GlobalLock(PDlg.hDevMode));
    if (!dm) return;
    dm->dmOrientation = b > h ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm->dmFields |= DM_ORIENTATION;
    int16_t art = benannt ? papierart(b, h) : 0;
    if (art && drucker_hat(dm, art)) {
        dm->dmPaperSize = art;
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmFields &= ~static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH);
    }
    GlobalUnlock(PDlg.hDevMode);
}
