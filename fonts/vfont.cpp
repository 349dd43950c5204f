// Virtual fonts: not interpreted yet. A font found as a VF file is read but
// gets no character packets, so each of its characters is reported unknown
// and nothing is drawn for it.
#include "fonts/vfont.h"

#include <cstdio>

#include "core/dvi_doc.h"
#include "core/runtime.h"

void lese_vfont(DVI_DOC* doc, fnts* fnt) {
    fnt->zeichen = nullptr;
    fnt->start = fnt->ende = 0;
    fnt->max_vfonts = 0;
    fnt->font_space = fnt->at_size / 6;
    Message(doc, "Virtueller Font wird nicht gelesen: ");
    WriteLN(doc, fnt->datei);
}

// Nothing is drawn and the position does not advance. Only the protocol
// line: a box for every character of such a font would flood the user.
int16_t setze_vf_char(DVI_DOC* doc, SEITE* seite, int32_t nr, int16_t add) {
    char c[2] = {(char)nr, 0};
    Message(doc, c);
    WriteLN(doc, " ist unbekannter Buchstabe!");
    return 0;
}
