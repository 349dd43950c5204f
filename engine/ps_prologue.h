// The prologue that dvips writes for a document: its header files and
// literal PostScript, from the specials of every page in file order.
#pragma once

struct DVI_DOC;

// Reads the document's specials for its prologue unless it is known for
// the file as it is now. Without the file the prologue has dvips' own
// files alone.
void ps_vorspann_lesen(DVI_DOC* doc);
