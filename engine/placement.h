// Characters and rules placed at the reference point: drawn into the strip
// of the page bitmap held, and the reference point moved on when `add`.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

void put_box(DVI_DOC* doc, int32_t weite, int32_t hoehe, int16_t add, SEITE* seite);
void put_char(DVI_DOC* doc, int32_t nr, int16_t add, SEITE* seite);

// Characters that their font lacks: counted, and each reported by a
// protocol line and a box unless switched off (the command-line renderer
// reports them per page instead).
void unbekannte_einzeln(int an);
long unbekannte_zeichen();  // since the start of the process
// Counts a character that is not drawn for another reason (a virtual
// character cut short); its own message has been given.
void zeichen_nicht_gezeichnet();
