// Virtual fonts: reading a VF file into its packet table and local fonts,
// and the width scaling of the amounts in its packets. Packets are
// interpreted by the page engine (setze_vf_char).
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;
struct ZCHN;

// Entries by which the packet table and the local font table grow.
const int32_t VF_PAKET_SCHRITT = 16;
const int32_t VF_LOKAL_SCHRITT = 8;

// Builds the packet table and the local fonts of virtual font `fnt` from
// its img and len. Records of an earlier reading are given back first.
void lese_vfont(DVI_DOC* doc, fnts* fnt);
// A signed amount of a packet (a fraction of the design size, 2^20 = 1.0)
// scaled to DVI units by the width scaling of virtual font `vf`.
int32_t vf_skaliert(const fnts* vf, int32_t betrag);
// The packet of character nr of virtual font vf, or null when the font
// has none for it.
const ZCHN* vf_paket(const fnts* vf, int32_t nr);
// Gives back a virtual font's table of local fonts (the records are the
// document's).
void vf_lokale_freigeben(DVI_DOC* doc, fnts* vf);
// Gives back the document's local font records with their data.
void vf_lokale_alle_freigeben(DVI_DOC* doc);
