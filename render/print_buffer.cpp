// The full-size display buffer for printing. The window may show the
// page reduced; the printer gets the page bitmap pixel for pixel, so the
// buffer is rebuilt at zoom step 1 around the print and the window's
// step restored afterwards.
#include "render/print_buffer.h"

#include "core/dvi_doc.h"
#include "render/display_buffer.h"

namespace {

// The buffer was built for this page at full size. A rebuild that found
// no bitmap leaves an older, reduced buffer behind; printing that as a
// full-size image would read far past its end.
bool voll(const DVI_DOC* doc, const SEITE* s) {
    return doc->display && doc->page_in_display == doc->dseite &&
           doc->display_weite == display_format(1, s->weite, s->hoehe).weite;
}

// Whether copy_to_display_buffer can build the full-size buffer.
bool baubar(const SEITE* s) { return display_baubar(s, display_format(1, s->weite, s->hoehe)); }

void beschreibe(const DVI_DOC* doc, const SEITE* s, DRUCK_PUFFER* p) {
    p->pixel = doc->display;
    p->breite = s->weite;
    p->hoehe = s->hoehe;
    p->weite = doc->display_weite;
}

}  // namespace

bool druck_puffer_moeglich(const DVI_DOC* doc) {
    const SEITE* s = gezeigte_seite(doc);
    if (!s || !doc->display) return false;
    return (doc->status.vfaktor == 1 && voll(doc, s)) || baubar(s);
}

int16_t druck_puffer_anfang(DVI_DOC* doc, DRUCK_PUFFER* p) {
    *p = DRUCK_PUFFER{};
    if (!doc) return 0;
    // Kept on every path, so that druck_puffer_ende changes nothing after a 0.
    p->alter_faktor = doc->status.vfaktor;
    const SEITE* s = gezeigte_seite(doc);
    if (!s || !doc->display) return 0;
    if (p->alter_faktor == 1 && voll(doc, s)) {
        beschreibe(doc, s, p);
        return 1;
    }
    if (!baubar(s)) return 0;
    doc->status.vfaktor = 1;
    copy_to_display_buffer(doc);
    if (!voll(doc, s)) {
        druck_puffer_ende(doc, p);
        return 0;
    }
    beschreibe(doc, s, p);
    return 1;
}

void druck_puffer_ende(DVI_DOC* doc, const DRUCK_PUFFER* p) {
    if (!doc || doc->status.vfaktor == p->alter_faktor) return;
    doc->status.vfaktor = p->alter_faktor;
    copy_to_display_buffer(doc);
}
