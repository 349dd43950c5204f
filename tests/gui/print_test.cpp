// Printing the displayed page, in a frame that is never shown: the page
// drawn on a memory device context that records the pixels, and, when
// print_test.py has started a printer queue (BW_DRUCKER), a job on that
// printer directly and through the print dialog. Runs under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/param_file.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "render/display_buffer.h"
#include "resources/ids.h"
#include "shell/printing.h"
#include "shell/shell.h"
#include "tests/gui/test_frame.h"

#include <dlgs.h>
#include <winspool.h>

namespace {

const uint32_t ROT = 0x00FF0000u;  // never drawn: marks what was left alone
const uint32_t WEISS = 0x00FFFFFFu;

// A memory device context over a top-down 32-bit DIB section, filled red.
struct SpeicherDc {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ alt = nullptr;
    uint32_t* pixel = nullptr;
    int w, h;
    SpeicherDc(int w_, int h_) : w(w_), h(h_) {
        BITMAPINFO bi;
        std::memset(&bi, 0, sizeof bi);
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixel = static_cast<uint32_t*>(bits);
        if (pixel)
            for (int i = 0; i < w * h; ++i) pixel[i] = ROT;
        alt = SelectObject(dc, bmp);
    }
    ~SpeicherDc() {
        SelectObject(dc, alt);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    uint32_t at(int x, int y) const { return pixel[y * w + x] & 0xFFFFFFu; }
};

bool tinte(const SEITE* s, int32_t x, int32_t y) {
    return (s->bitmap[y * 2 * s->wweite + x / 8] >> (7 - x % 8)) & 1;
}

// Pixels of the page region that are not the page bitmap (ink black,
// paper white), and pixels outside it that were touched.
struct Vergleich {
    int falsch = 0, ausserhalb = 0, schwarz = 0;
};
Vergleich vergleiche(const SpeicherDc& d, const SEITE* s) {
    Vergleich v;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            uint32_t p = d.at(x, y);
            if (x >= s->weite || y >= s->hoehe) {
                v.ausserhalb += p != ROT;
                continue;
            }
            v.falsch += p != (tinte(s, x, y) ? 0u : WEISS);
            v.schwarz += p == 0;
        }
    return v;
}

// A document with one page of w x h pixels whose bitmap has a pattern
// with ink in every row and column.
struct MusterDoc {
    DVI_DOC doc{};
    SEITE seite{};
    SEITE* tabelle[1] = {&seite};
    MHANDLE hdl = 0;
    MusterDoc(int32_t w, int32_t h, uint32_t zoom) {
        seite.weite = w;
        seite.hoehe = h;
        seite.wweite = (w + 15) / 16;
        int32_t b = 2 * seite.wweite;
        hdl = plat_global_alloc(static_cast<uint32_t>(b * h));
        seite.bitmap = static_cast<uint8_t*>(plat_global_lock(hdl));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if ((x * 7 + y * 3) % 11 == 0 || x == y || y == h - 1) seite.bitmap[y * b + x / 8] |= 0x80 >> (x % 8);
        doc.seiten = tabelle;
        doc.limit_seiten = 1;
        doc.page_in_display = KEINE_ANZEIGE;
        doc.status.hfaktor = doc.status.vfaktor = zoom;
        copy_to_display_buffer(&doc);
    }
    ~MusterDoc() {
        free_display_buffer(&doc);
        plat_global_unlock(hdl);
        plat_global_free(hdl);
    }
    std::vector<uint8_t> puffer() const {
        DISPLAY_FORMAT f = display_format(doc.status.vfaktor, seite.weite, seite.hoehe);
        return doc.display ? std::vector<uint8_t>(doc.display, doc.display + f.weite * f.zeilen_block)
                           : std::vector<uint8_t>();
    }
};

// One printer pixel per page pixel from every zoom step, the window's
// buffer as before afterwards. 80 x 37: rows padded, odd height.
TEST(PrintPage, MemoryDcGetsThePagePixelForPixel) {
    for (uint32_t f = 1; f <= 8; ++f) {
        SCOPED_TRACE("zoom step " + std::to_string(f));
        MusterDoc m(80, 37, f);
        std::vector<uint8_t> vorher = m.puffer();
        ASSERT_FALSE(vorher.empty());
        SpeicherDc d(100, 50);
        ASSERT_NE(d.pixel, nullptr);
        PrintDocPage(d.dc, &m.doc);
        GdiFlush();
        Vergleich v = vergleiche(d, &m.seite);
        EXPECT_EQ(v.falsch, 0);
        EXPECT_EQ(v.ausserhalb, 0);
        EXPECT_GT(v.schwarz, 80);
        EXPECT_EQ(m.doc.status.vfaktor, f);
        EXPECT_EQ(m.doc.status.hfaktor, f);
        EXPECT_EQ(m.puffer(), vorher);
    }
}

// Without the pieces the picture is made of nothing is drawn.
TEST(PrintPage, NothingToPrintDrawsNothing) {
    struct Fall {
        const char* name;
        uint32_t zoom;
        void (*verderbe)(MusterDoc&);
    } faelle[] = {
        {"no_display_buffer", 1, [](MusterDoc& m) { free_display_buffer(&m.doc); }},
        {"no_page_record", 2, [](MusterDoc& m) { m.tabelle[0] = nullptr; }},
        {"page_index_beyond", 1, [](MusterDoc& m) { m.doc.dseite = 1; }},
        {"reduced_without_bitmap", 4, [](MusterDoc& m) { m.seite.bitmap = nullptr; }},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        MusterDoc m(64, 20, c.zoom);
        uint8_t* bitmap = m.seite.bitmap;
        c.verderbe(m);
        SpeicherDc d(64, 20);
        EXPECT_EQ(drucke_seitenbild(d.dc, &m.doc), 0);
        PrintDocPage(d.dc, &m.doc);
        GdiFlush();
        int beruehrt = 0;
        for (int i = 0; i < d.w * d.h; ++i) beruehrt += (d.pixel[i] & 0xFFFFFFu) != ROT;
        EXPECT_EQ(beruehrt, 0);
        EXPECT_EQ(m.doc.status.vfaktor, c.zoom);
        m.seite.bitmap = bitmap;
    }
    SpeicherDc d(8, 8);
    PrintDocPage(d.dc, nullptr);
}

// A page whose resolution is not the device's goes to it in its true
// size: at half the device's resolution every page pixel covers two by
// two device pixels. The user is told once in the run, not per page.
TEST(PrintPage, PageOfAnotherResolutionIsScaledToTrueSize) {
    MusterDoc m(40, 18, 2);
    SpeicherDc d(100, 50);
    ASSERT_NE(d.pixel, nullptr);
    int32_t dpi = GetDeviceCaps(d.dc, LOGPIXELSX);
    ASSERT_EQ(GetDeviceCaps(d.dc, LOGPIXELSY), dpi);
    ASSERT_EQ(dpi % 2, 0);
    m.doc.h_dpi = m.doc.v_dpi = dpi / 2;
    int32_t alt_user = USER;
    USER = DAU;
    plat_capture_boxes(1, 0);
    plat_clear_captured();
    for (int mal = 0; mal < 2; ++mal) EXPECT_EQ(drucke_seitenbild(d.dc, &m.doc), 1);
    GdiFlush();
    int boxen = plat_captured_count();
    std::string text = boxen > 0 ? plat_captured_box(0)->text : "";
    plat_capture_boxes(0, 0);
    USER = alt_user;
    EXPECT_EQ(boxen, 1);
    EXPECT_EQ(text, "Die Seite wird auf die Auflösung des Druckers skaliert!");
    int falsch = 0, ausserhalb = 0;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            uint32_t p = d.at(x, y);
            if (x >= 2 * m.seite.weite || y >= 2 * m.seite.hoehe)
                ausserhalb += p != ROT;
            else
                falsch += p != (tinte(&m.seite, x / 2, y / 2) ? 0u : WEISS);
        }
    EXPECT_EQ(falsch, 0);
    EXPECT_EQ(ausserhalb, 0);
    EXPECT_EQ(m.doc.status.vfaktor, 2u);
}

// The true size rounded, not truncated: a page of 48 x 20 pixels at a
// resolution chosen so that both sides come to a fraction of at least one
// half on the device is drawn over the next whole number of device pixels.
TEST(PrintPage, TrueSizeIsRoundedToTheNearestDevicePixel) {
    SpeicherDc d(100, 60);
    ASSERT_NE(d.pixel, nullptr);
    const int32_t dpi = GetDeviceCaps(d.dc, LOGPIXELSX);
    ASSERT_EQ(GetDeviceCaps(d.dc, LOGPIXELSY), dpi);
    const int32_t w = 48, h = 20;
    auto geraet = [&](int32_t n, int32_t von) { return static_cast<double>(n) * dpi / von; };
    auto halb_oder_mehr = [](double v) { return v - std::floor(v) >= 0.5; };
    int32_t von = 0;
    for (int32_t v = dpi / 2 + 1; v < dpi && !von; ++v)
        if (halb_oder_mehr(geraet(w, v)) && halb_oder_mehr(geraet(h, v)) && geraet(w, v) < d.w - 1 &&
            geraet(h, v) < d.h - 1)
            von = v;
    ASSERT_NE(von, 0) << "no resolution below the device's " << dpi << " gives both fractions";
    MusterDoc m(w, h, 1);
    m.doc.h_dpi = m.doc.v_dpi = von;
    EXPECT_EQ(drucke_seitenbild(d.dc, &m.doc), 1);
    GdiFlush();
    int breite = 0, hoehe = 0;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x)
            if (d.at(x, y) != ROT) {
                breite = std::max(breite, x + 1);
                hoehe = std::max(hoehe, y + 1);
            }
    EXPECT_EQ(breite, static_cast<int>(std::floor(geraet(w, von) + 0.5))) << w << " pixels at " << von << " dpi";
    EXPECT_EQ(hoehe, static_cast<int>(std::floor(geraet(h, von) + 0.5))) << h << " pixels at " << von << " dpi";
}

// A device context that is no printer refuses the job: withdrawn, with
// a protocol line, and the page's buffer as before.
TEST(PrintPage, JobRefusedByTheDeviceIsReported) {
    MusterDoc m(64, 20, 3);
    char zeile[512] = {};  // the info line's buffer, larger than any line
    m.doc.info = zeile;
    std::vector<uint8_t> vorher = m.puffer();
    SpeicherDc d(64, 20);
    plat_set_info_text("");
    EXPECT_EQ(drucke_job(d.dc, &m.doc, 1), -1);
    EXPECT_STREQ(plat_info_text(), "Der Drucker meldet einen Fehler!");
    EXPECT_EQ(m.doc.status.vfaktor, 3u);
    EXPECT_EQ(m.puffer(), vorher);
}

// ---------------------------------------------------------------- printer

const char* drucker() { return std::getenv("BW_DRUCKER"); }

// The frame, and as at start-up the default printer, without a dialog.
void standard_drucker() {
    testrahmen_anlegen(true);
    std::memset(&PDlg, 0, sizeof PDlg);
    PDlg.lStructSize = sizeof PDlg;
    PDlg.Flags = PD_RETURNDEFAULT;
    PrintDlgA(&PDlg);
}

class Printer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standard_drucker(); }

    // The document printed: the sample here.
    virtual std::string datei() {
        const char* work = std::getenv("BW_GUI_WORK");
        return work ? std::string(work) + "\\beispiel.dvi" : "";
    }

    void SetUp() override {
        settings_reset();
        if (!drucker()) GTEST_SKIP() << "no printer queue (BW_DRUCKER)";
        std::string dvi = datei();
        if (dvi.empty()) GTEST_SKIP() << "no document named (BW_GUI_WORK, BW_FUENF)";
        // The fonts and resolution of the sample, as at start-up.
        ASSERT_EQ(read_parameter_datei("dvi.cnf"), 1);
        USER = EX;
        oeffne_befehl(dvi.c_str());
        hwnd = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
        doc = hwnd ? doc_of(hwnd) : nullptr;
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->display, nullptr);
        plat_set_info_text("");
    }

    void TearDown() override { close_all_docs(); }

    // Zoom step 3, as the window's command makes it.
    void verkleinere_auf_3() {
        SendMessageA(hwnd, WM_COMMAND, CM_KLEINER, 0);
        SendMessageA(hwnd, WM_COMMAND, CM_KLEINER, 0);
        ASSERT_EQ(doc->status.vfaktor, 3u);
    }

    HWND hwnd = nullptr;
    DVI_DOC* doc = nullptr;
};

// A job straight on the printer from zoom step 3; print_test.py compares
// what arrives with bwrender's page.
TEST_F(Printer, JobOnThePrinterFromZoomStep3) {
    verkleinere_auf_3();
    std::vector<uint8_t> fenster(doc->display, doc->display + doc->display_weite);
    HDC hdc = CreateDCA("WINSPOOL", drucker(), nullptr, nullptr);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 300);
    EXPECT_EQ(drucke_job(hdc, doc, 1), 1);
    DeleteDC(hdc);
    EXPECT_EQ(doc->status.vfaktor, 3u);
    EXPECT_EQ(doc->status.hfaktor, 3u);
    EXPECT_EQ(std::vector<uint8_t>(doc->display, doc->display + doc->display_weite), fenster);
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
}

// The queue's printer set to `dpi`; null when it cannot be.
HDC drucker_bei(int dpi) {
    HANDLE h = nullptr;
    if (!OpenPrinterA(const_cast<char*>(drucker()), &h, nullptr)) return nullptr;
    LONG groesse = DocumentPropertiesA(nullptr, h, const_cast<char*>(drucker()), nullptr, nullptr, 0);
    std::vector<char> speicher(static_cast<size_t>(groesse > 0 ? groesse : 1));
    DEVMODEA* dm = reinterpret_cast<DEVMODEA*>(speicher.data());
    bool gut = groesse > 0 &&
               DocumentPropertiesA(nullptr, h, const_cast<char*>(drucker()), dm, nullptr, DM_OUT_BUFFER) == IDOK;
    ClosePrinter(h);
    if (!gut) return nullptr;
    dm->dmPrintQuality = static_cast<short>(dpi);
    dm->dmYResolution = static_cast<short>(dpi);
    dm->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
    return CreateDCA("WINSPOOL", drucker(), nullptr, dm);
}

// The same printer set to 600 dpi: the page comes out in its true size.
// Two sheets, as for two copies that the driver cannot make itself.
TEST_F(Printer, JobAt600DpiKeepsTheTrueSize) {
    HDC hdc = drucker_bei(600);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 600);
    EXPECT_EQ(drucke_job(hdc, doc, 2), 1);
    DeleteDC(hdc);
}

// The displayed page on the queue at the resolution BW_DRUCKER_DPI; the
// screen resolution and fonts are those of dvi.cnf. print_test.py
// measures the sheet against the paper.
TEST_F(Printer, TrueSizeOnThePrinter) {
    const char* dpi = std::getenv("BW_DRUCKER_DPI");
    if (!dpi) GTEST_SKIP() << "BW_DRUCKER_DPI not set";
    HDC hdc = drucker_bei(std::atoi(dpi));
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), std::atoi(dpi));
    EXPECT_EQ(drucke_job(hdc, doc, 1), 1);
    DeleteDC(hdc);
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
}

// The record at the printer's resolution is had only when every font of
// the document is there at that resolution, searched when a job opens
// it; else the job scales the window's pages. The sample's fonts exist at
// the screen's resolution, none at 333 dpi.
TEST_F(Printer, TheRecordAtThePrintersResolutionNeedsEveryFont) {
    DVI_DOC* da = druck_doc_oeffnen(doc, doc->h_dpi, doc->v_dpi);
    EXPECT_NE(da, nullptr) << "the fonts at " << doc->h_dpi << " dpi";
    druck_doc_schliessen(da);
    DVI_DOC* fehlt = druck_doc_oeffnen(doc, 333, 333);
    EXPECT_EQ(fehlt, nullptr) << "a record at 333 dpi, where no font of the sample exists";
    druck_doc_schliessen(fehlt);
}

// The print dialog answered by a timer: the button `knopf` of the first
// dialog of this thread.
UINT_PTR knopf_id;
BOOL CALLBACK finde_dialog(HWND w, LPARAM l) {
    char klasse[16];
    GetClassNameA(w, klasse, sizeof klasse);
    if (std::strcmp(klasse, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(l) = w;
    return FALSE;
}
void CALLBACK druecke(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), finde_dialog, reinterpret_cast<LPARAM>(&dlg));
    if (dlg) PostMessageA(dlg, WM_COMMAND, knopf_id, 0);
}

int16_t mit_dialog(HWND hwnd, DVI_DOC* doc, UINT_PTR knopf) {
    knopf_id = knopf;
    UINT_PTR t = SetTimer(nullptr, 0, 500, druecke);
    int16_t r = drucke_aktuelle_seite(hwnd, doc);
    KillTimer(nullptr, t);
    return r;
}

TEST_F(Printer, DialogCancelledPrintsNothing) {
    EXPECT_EQ(mit_dialog(hwnd, doc, IDCANCEL), 0);
    EXPECT_EQ(PDlg.hDC, nullptr);
    EXPECT_STRNE(plat_info_text(), "Schicke Daten an den Drucker");
}

TEST_F(Printer, DialogConfirmedPrintsTheDisplayedPage) {
    EXPECT_EQ(mit_dialog(hwnd, doc, IDOK), 1);
    EXPECT_EQ(PDlg.hDC, nullptr);  // deleted, not left behind
    EXPECT_NE(PDlg.hDevNames, nullptr);  // the printer chosen is kept
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
    EXPECT_EQ(doc->status.vfaktor, 1u);
}

// A reduced picture whose page bitmap was released cannot be printed:
// said before any dialog.
TEST_F(Printer, PageThatCannotBePrintedIsReportedWithoutDialog) {
    verkleinere_auf_3();
    SEITE* s = doc->seiten[doc->dseite];
    uint8_t* bitmap = s->bitmap;
    s->bitmap = nullptr;
    EXPECT_EQ(mit_dialog(hwnd, doc, IDOK), 0);
    EXPECT_STREQ(plat_info_text(), "Die Seite kann nicht gedruckt werden!");
    s->bitmap = bitmap;
}

// A document being read is not printed; neither dialog nor job.
TEST_F(Printer, BusyDocumentIsNotPrinted) {
    doc->status.reading = 1;
    EXPECT_EQ(mit_dialog(hwnd, doc, IDOK), 0);
    doc->status.reading = 0;
}

}  // namespace

// ------------------------------------------------------------ print range

// A print range from the dispatcher's options, as a command string with
// the sample: one job on the default printer (print_test.py checks its
// sheets page by page against bwrender's pages), the protocol line of
// printing, and the page shown before shown again afterwards.
class PrintRange : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standard_drucker(); }

    void SetUp() override {
        settings_reset();
        if (!drucker()) GTEST_SKIP() << "no printer queue (BW_DRUCKER)";
        work = std::getenv("BW_GUI_WORK") ? std::getenv("BW_GUI_WORK") : "";
        if (work.empty()) GTEST_SKIP() << "BW_GUI_WORK not set";
        ASSERT_EQ(read_parameter_datei("dvi.cnf"), 1);
        USER = EX;
        plat_set_info_text("");
    }

    void TearDown() override { close_all_docs(); }

    // The dispatcher with `optionen` and the sample; the document made.
    DVI_DOC* drucke(const std::string& optionen) {
        oeffne_befehl((optionen + " " + work + "\\beispiel.dvi").c_str());
        HWND hwnd = reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0));
        return hwnd ? doc_of(hwnd) : nullptr;
    }

    std::string work;
};

// Pages at positions 2 and 1, in this order: the sheets show the third
// and the second page.
TEST_F(PrintRange, BackwardsFromTheLastPage) {
    DVI_DOC* doc = drucke("-b1 -e2 -r");
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
    EXPECT_EQ(doc->dseite, 0);  // shown again: the page the document opened at
}

// Positions 0 to 2, two pages side by side: a sheet with the first and
// second page, one with the third.
TEST_F(PrintRange, TwoPagesOnASheet) {
    DVI_DOC* doc = drucke("-e2 -d");
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
    EXPECT_EQ(doc->dseite, 0);
}

// Into the file of -a instead of the printer's own output.
TEST_F(PrintRange, IntoAFile) {
    const char* datei = std::getenv("BW_DRUCKDATEI");
    if (!datei) GTEST_SKIP() << "BW_DRUCKDATEI not set";
    DVI_DOC* doc = drucke(std::string("-b1 -e1 -a") + datei);
    ASSERT_NE(doc, nullptr);
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
    EXPECT_EQ(doc->dseite, 0);
}

// ----------------------------------------------------------- print dialog

namespace {

// What the timer does with the system's print dialog: the page range
// typed into its fields (empty: left as offered), the copies, and the
// button pressed. The fields it offered are kept.
struct EINGABE {
    const char* von;
    const char* bis;
    const char* kopien;
    int knopf;
};
EINGABE eingabe;
std::string angeboten_von, angeboten_bis;
bool seiten_gewaehlt;
HWND system_dialog;

BOOL CALLBACK finde_druckdialog(HWND w, LPARAM) {
    char klasse[16];
    GetClassNameA(w, klasse, sizeof klasse);
    // The system's dialog has the page fields; our own box has none.
    if (std::strcmp(klasse, "#32770") != 0 || !IsWindowVisible(w) || !GetDlgItem(w, edt1)) return TRUE;
    system_dialog = w;
    return FALSE;
}

std::string feld(HWND dlg, int id) {
    char text[32] = {};
    GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

void CALLBACK fuelle(HWND, UINT, UINT_PTR t, DWORD) {
    system_dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), finde_druckdialog, 0);
    if (!system_dialog) return;
    KillTimer(nullptr, t);
    HWND dlg = system_dialog;
    angeboten_von = feld(dlg, edt1);
    angeboten_bis = feld(dlg, edt2);
    seiten_gewaehlt = IsDlgButtonChecked(dlg, rad3) == BST_CHECKED;
    if (eingabe.von) {
        SendDlgItemMessageA(dlg, rad3, BM_CLICK, 0, 0);
        SetDlgItemTextA(dlg, edt1, eingabe.von);
        SetDlgItemTextA(dlg, edt2, eingabe.bis);
    }
    if (eingabe.kopien) SetDlgItemTextA(dlg, edt3, eingabe.kopien);
    PostMessageA(dlg, WM_COMMAND, eingabe.knopf, 0);
}

// Presses the button of the box "Blattwerk druckt" as soon as it shows.
void CALLBACK breche_ab(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND box = abbruch_fenster()) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// The five pages of fuenf.dvi (BW_FUENF).
class PrintDialog : public Printer {
protected:
    std::string datei() override {
        const char* dvi = std::getenv("BW_FUENF");
        return dvi ? dvi : "";
    }

    int16_t mit(const EINGABE& e) {
        eingabe = e;
        angeboten_von = angeboten_bis = "";
        seiten_gewaehlt = false;
        SetTimer(nullptr, 0, 200, fuelle);
        return drucke_mit_dialog(hwnd, doc);
    }
};

// Pages 2 to 4 twice, typed into the dialog shown on the first page; the
// dialog offered the first to the last page. print_test.py finds the
// sheets 2, 3, 4, 2, 3, 4 in one job.
TEST_F(PrintDialog, PagesTwoToFourTwice) {
    EXPECT_EQ(mit({"2", "4", "2", IDOK}), 1);
    EXPECT_TRUE(seiten_gewaehlt);
    EXPECT_EQ(angeboten_von, "1");
    EXPECT_EQ(angeboten_bis, "5");
    EXPECT_EQ(PDlg.hDC, nullptr);
    EXPECT_STREQ(plat_info_text(), "Schicke Daten an den Drucker");
    EXPECT_EQ(doc->dseite, 0);  // the page shown before
}

// Shown on the fourth page, the dialog offers the fourth to the last.
// Cancelled, it prints nothing and says nothing.
TEST_F(PrintDialog, OffersTheDisplayedPageToTheLastAndCancelledPrintsNothing) {
    read_page(doc, 3);
    ASSERT_EQ(doc->dseite, 3);
    plat_set_info_text("");
    EXPECT_EQ(mit({nullptr, nullptr, nullptr, IDCANCEL}), 0);
    EXPECT_EQ(angeboten_von, "4");
    EXPECT_EQ(angeboten_bis, "5");
    EXPECT_STREQ(plat_info_text(), "");
    EXPECT_EQ(PDlg.hDC, nullptr);
}

// The job's box pressed while the pages go out: the job is withdrawn
// whole, nothing reaches the queue.
TEST_F(PrintDialog, CancelledInItsBoxSendsNothing) {
    UINT_PTR t = SetTimer(nullptr, 0, 1, breche_ab);
    EXPECT_EQ(mit({"1", "5", "1", IDOK}), 0);
    KillTimer(nullptr, t);
    EXPECT_STREQ(plat_info_text(), "Drucken abgebrochen!");
    EXPECT_EQ(abbruch_fenster(), nullptr);
}

}  // namespace
