// Reading ahead: once the queue is empty, the active window reads the
// page after the one it shows, then the one before it, when they are not
// held already. The reading gives way to every message (it is abandoned
// at the next look at the queue and tried again at the next idle time);
// its bitmaps are reclaimed like any page's. Each page is tried once per
// page shown, so that a reclamation it causes cannot start a round of
// readings.
#include "core/dvi_doc.h"
#include "engine/pages.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// The page the tries belong to, and which were made.
struct VERSUCHE {
    const DVI_DOC* doc = nullptr;
    int32_t seite = -1;
    bool danach = false, davor = false;
};
VERSUCHE versuche;

HWND aktives() { return reinterpret_cast<HWND>(SendMessageA(client_hwnd(), WM_MDIGETACTIVE, 0, 0)); }

bool darf_voraus(HWND w, const DVI_DOC* doc) {
    return doc && doc->seiten && !doc->status.reading && !doc->status.layout && !doc->close_pending &&
           !ist_belegt(w) && !quit_pending && !IsIconic(w) && IsWindowEnabled(frame_hwnd());
}

// 1 done, 0 abandoned, -1 nothing to do.
int16_t lies(HWND w, DVI_DOC* doc, int32_t seite) {
    if (seite < 0 || seite >= doc->limit_seiten) return -1;
    belegt_anfang(w);
    plat_eingabe_bricht_ab(1);
    int16_t r = lies_voraus(doc, seite);
    plat_eingabe_bricht_ab(0);
    belegt_ende(w);
    return r;
}

}  // namespace

bool lies_voraus_im_leerlauf() {
    HWND w = client_hwnd() ? aktives() : nullptr;
    DVI_DOC* doc = w ? doc_of(w) : nullptr;
    if (!darf_voraus(w, doc)) return false;
    if (versuche.doc != doc || versuche.seite != doc->dseite) versuche = VERSUCHE{doc, doc->dseite};
    bool* versuch[2] = {&versuche.danach, &versuche.davor};
    const int32_t ziel[2] = {doc->dseite + 1, doc->dseite - 1};
    for (int i = 0; i < 2; ++i) {
        if (*versuch[i]) continue;
        *versuch[i] = true;
        int16_t r = lies(w, doc, ziel[i]);
        if (r == 0) *versuch[i] = false;  // gave way: again at the next idle time
        if (r >= 0) return true;
    }
    return false;
}
