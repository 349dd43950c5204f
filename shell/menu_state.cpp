// Menu and toolbar follow one document, or the state of having none.
// The toolbar's next-page test stops one page earlier than the menu's.
#include <initializer_list>

#include "core/dvi_doc.h"
#include "platform/display.h"
#include "resources/ids.h"
#include "shell/shell.h"

namespace {

// Only what changes is touched: a page turn asks several times, and
// under Wine every change repaints part of the frame.
void menu(int id, bool an) {
    if (!hMenuDVI) return;
    UINT jetzt = GetMenuState(hMenuDVI, id, MF_BYCOMMAND);
    if (jetzt != 0xFFFFFFFF && ((jetzt & (MF_GRAYED | MF_DISABLED)) == 0) == an) return;
    EnableMenuItem(hMenuDVI, id, MF_BYCOMMAND | (an ? MF_ENABLED : MF_GRAYED));
}

// The buttons of the info line they were looked up in: looking a button
// up asks the window system for the dialog's children each time.
struct KNOPF_FENSTER {
    HWND info;
    int id;
    HWND knopf;
};
KNOPF_FENSTER knoepfe[8];

HWND knopf_fenster(HWND info, int id) {
    for (KNOPF_FENSTER& k : knoepfe) {
        if (k.info == info && k.id == id && IsWindow(k.knopf) && GetParent(k.knopf) == info) return k.knopf;
        if (k.id != id && k.id != 0) continue;
        k = KNOPF_FENSTER{info, id, GetDlgItem(info, id)};
        return k.knopf;
    }
    return GetDlgItem(info, id);
}

// The buttons stay enabled windows; WM_ENABLE only changes their look.
void knopf(int id, bool an) {
    HWND info = info_hwnd();
    HWND k = info ? knopf_fenster(info, id) : nullptr;
    if (k && knopf_grau(k) != an) return;
    if (k) SendMessageA(k, WM_ENABLE, an ? TRUE : FALSE, 0);
}

}  // namespace

void UpdateMenu(DVI_DOC* doc) {
    if (!doc) {
        menu(CM_SCHLIESSEN, false);
        menu(CM_NEU_LESEN, false);
        for (int id : {CM_VORIGE, CM_NAECHSTE, CM_GROESSER, CM_KLEINER, CM_SEITE_DRUCKEN}) knopf(id, false);
        for (int id : {CM_VORIGE, CM_NAECHSTE, CM_GEHE_ZU, CM_INHALT, CM_KLEINER, CM_GROESSER, CM_EINS_ZU_EINS,
                       CM_SEITE_DRUCKEN, CM_DRUCKEN, CM_SUCHEN, CM_WEITERSUCHEN, CM_ANSI_DUMP})
            menu(id, false);
        return;
    }
    int32_t seite = doc->dseite;
    int32_t limit = doc->limit_seiten;
    uint32_t zoom = doc->status.hfaktor;
    menu(CM_SCHLIESSEN, true);
    menu(CM_NEU_LESEN, true);
    knopf(CM_VORIGE, seite > 0);
    knopf(CM_NAECHSTE, seite < limit - 1);
    menu(CM_VORIGE, seite != 0);
    menu(CM_NAECHSTE, seite < limit);
    menu(CM_GEHE_ZU, true);
    menu(CM_INHALT, true);
    knopf(CM_GROESSER, zoom > 1);
    knopf(CM_KLEINER, zoom < 8);
    menu(CM_GROESSER, zoom != 1);
    menu(CM_KLEINER, zoom < 8);
    menu(CM_EINS_ZU_EINS, zoom != 1);
    knopf(CM_SEITE_DRUCKEN, true);
    menu(CM_SEITE_DRUCKEN, true);
    menu(CM_DRUCKEN, true);
    for (int id : {CM_SUCHEN, CM_WEITERSUCHEN, CM_ANSI_DUMP}) menu(id, true);
}
