// Recording what a reading says instead of saying it: the pieces and
// lines of the protocol and the warning boxes, kept in their order and
// said later, as if they came then. Used by reading a page ahead, whose
// messages belong to the moment the page is shown.
#pragma once
#include "core/dvi_doc.h"

// From now on Message, WriteLN and the warning boxes are recorded.
void aufnahme_anfang();
// Ends the recording: the records in a block of plat_alloc (released
// with plat_free), or null when nothing was said or the block could not
// be had (*fehlt then set).
char* aufnahme_ende(bool* fehlt);
// true while recording; the message functions ask.
bool nimmt_auf();
// Records one piece ('M'), line ('W') or warning box ('B').
void aufnahme_eintrag(char art, const char* text);
// Whether the records hold a warning box.
bool aufnahme_mit_boxen(const char* aufnahme);
// Says what was recorded, in its order, for doc.
void aufnahme_abspielen(DVI_DOC* doc, const char* aufnahme);
