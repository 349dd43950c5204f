// Each document window keeps its own info line: the lines of the active
// window are shown, those of the others stay with their documents; a
// window that becomes active shows its last line again.
#include "core/dvi_doc.h"
#include "platform/platform.h"
#include "shell/shell.h"

void infozeile_bei_aktivierung(HWND hwnd, HWND aktiv) {
    if (aktiv != hwnd) {
        if (!aktiv) plat_info_fenster(0);
        return;
    }
    plat_info_fenster(reinterpret_cast<uintptr_t>(hwnd));
    const DVI_DOC* doc = doc_of(hwnd);
    plat_set_info_text(doc && doc->info ? doc->info : "");
}
