// ANSI-Dump: the text of the document or of the shown page into a file
// chosen in the save dialog, in Windows-1252 with CR LF and a form feed
// between two pages.
#include <cstring>
#include <string>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "text/search.h"
#include "resources/dialog_ids.h"
#include "resources/ids.h"
#include "shell/dialogs.h"
#include "shell/dlg_intern.h"
#include "shell/shell.h"

namespace {

// The filter is a list of text and pattern pairs; the written \0 at the end and the literal's own
// zero together close it.
const char TEXT_FILTER[] = "Textdateien (*.txt)\0*.txt\0Alle Dateien (*.*)\0*.*\0";

// Outlives the dialog: the next call starts with the choice last confirmed by OK, and Cancel
// leaves it as it was.
bool nur_seite;

INT_PTR CALLBACK DumpDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CheckRadioButton(hdlg, IDC_DUMP_DOKUMENT, IDC_DUMP_SEITE, nur_seite ? IDC_DUMP_SEITE : IDC_DUMP_DOKUMENT);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    if (wParam == IDOK) nur_seite = IsDlgButtonChecked(hdlg, IDC_DUMP_SEITE) == BST_CHECKED;
    return ok_oder_abbruch(hdlg, wParam, [](HWND) {}, 1);
}

// The DVI file's path with the extension .txt.
void vorschlag(const DVI_DOC* doc, char* name, size_t groesse) {
    std::string p = doc->datei;
    size_t punkt = p.find_last_of('.'), trenner = p.find_last_of("\\/:");
    // Only a dot behind the last separator starts an extension: "C:\a.b\text" becomes
    // "C:\a.b\text.txt", not "C:\a.txt".
    if (punkt != std::string::npos && (trenner == std::string::npos || punkt > trenner)) p.erase(punkt);
    p += ".txt";
    lstrcpynA(name, p.c_str(), static_cast<int>(groesse));
}

// Page numbers count from 0 and both ends are included, so a document of 10 pages is written as 0
// to 9.
void schreibe(DVI_DOC* doc, const char* name) {
    int32_t von = nur_seite ? doc->dseite : 0;
    int32_t bis = nur_seite ? doc->dseite : text_seitenzahl(doc) - 1;
    mouse_form(WAIT_CURSOR);
    WriteLN(doc, "Schreibe Text...");
    int16_t r = text_schreiben(doc, von, bis, name, true);
    mouse_form(ARROW_CURSOR);
    if (r == 1) {
        std::string z = std::string("Text geschrieben: ") + name;
        WriteLN(doc, z.c_str());
    } else if (r == 0) {
        WriteLN(doc, "ANSI-Dump abgebrochen!");
    } else {
        WriteLN(doc, "Kann Textdatei nicht schreiben!");
        Warning(3263);
    }
}

}  // namespace

void ansi_dump(HWND hwnd, DVI_DOC* doc) {
    if (!text_dialog(hwnd, doc, DLG_ANSI_DUMP, DumpDialog)) return;
    char name[256];
    vorschlag(doc, name, sizeof name);
    if (!CMUFileSave(hwnd, "ANSI-Dump", name, TEXT_FILTER, nullptr)) return;
    // Counts the window as busy while the text is written. The count must drop again before
    // erledige_wartende, which skips busy windows and would leave a pending close undone. That
    // call can destroy the window, so hwnd and doc must not be used after it.
    belegt_anfang(hwnd);
    schreibe(doc, name);
    belegt_ende(hwnd);
    erledige_wartende();
}
