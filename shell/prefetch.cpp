// Reading ahead: once the queue is empty, the active window reads the
// page after the one it shows, builds its display buffer (and its shrunk
// picture when the zoom step shrinks), then reads the one before it, when
// they are not held already; each is one step between two looks at the
// queue. The reading gives way to every message (it is abandoned at the
// next look at the queue and tried again at the next idle time); its
// bitmaps are reclaimed like any page's, and the buffer and the picture
// go first when memory runs short.
// Each page is tried once per page shown, so that a reclamation it causes
// cannot start a round of readings. Then a file read a page at a time
// gets its fingerprints for the next reading (shell/reload_watch.cpp),
// and last the document's links are read (shell/link_window.cpp).
#include "core/dvi_doc.h"
#include "core/alloc_retry.h"
#include "engine/pages.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {

// The page and zoom step the tries belong to, and which were made.
struct VERSUCHE {
    const DVI_DOC* doc = nullptr;
    int32_t seite = -1;
    uint32_t faktor = 0;
    bool danach = false, bild = false, davor = false, abdruecke = false;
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

// One try at reading page `seite` ahead; true when it took a step.
bool versuche_lesen(HWND w, DVI_DOC* doc, bool* versucht, int32_t seite) {
    if (*versucht) return false;
    *versucht = true;
    int16_t r = lies(w, doc, seite);
    if (r == 0) *versucht = false;  // gave way: again at the next idle time
    return r >= 0;
}

// Memory reclamation with the pictures made ahead released first.
void speichernot(DVI_DOC* doc, int32_t left) {
    if (vorraete_frei() > 0) return;
    find_free_mem(doc, left);
}

}  // namespace

bool lies_voraus_im_leerlauf() {
    HWND w = client_hwnd() ? aktives() : nullptr;
    DVI_DOC* doc = w ? doc_of(w) : nullptr;
    if (!darf_voraus(w, doc)) return false;
    if (versuche.doc != doc || versuche.seite != doc->dseite || versuche.faktor != doc->status.vfaktor)
        versuche = VERSUCHE{doc, doc->dseite, doc->status.vfaktor};
    if (versuche_lesen(w, doc, &versuche.danach, doc->dseite + 1)) return true;
    if (!versuche.bild) {
        versuche.bild = true;
        if (bild_vorbereiten(w, doc, doc->dseite + 1) == 1) return true;
    }
    if (versuche_lesen(w, doc, &versuche.davor, doc->dseite - 1)) return true;
    if (!versuche.abdruecke) {
        versuche.abdruecke = true;
        if (merke_im_leerlauf(w)) return true;
    }
    return verweise_im_leerlauf(w);
}

void init_voraus() {
    init_reclaim();
    set_reclaim_hook(speichernot);
}
