// Opening a document: trailer, postamble, page geometry, start page.
#pragma once
#include <cstdint>

struct DVI_DOC;

int16_t open_doc(DVI_DOC* doc, int32_t page);
// The two font search paths from the settings (not yet in the file
// system's form).
void baue_suchpfade(DVI_DOC* doc);
int16_t lese_dvi_datei(DVI_DOC* doc);
int16_t lese_postamble(DVI_DOC* doc);
// An empty page table of the first size (an old one released); 0 when
// there is no memory.
int16_t neue_seitentabelle(DVI_DOC* doc);
int32_t find_page(DVI_DOC* doc, int32_t nr, int16_t pos);
// The protocol file's name for a DVI path (out holds 128 bytes); 0 when
// it does not fit.
int protokoll_name(const char* dvi, char* out);
// The page grid from the margin settings: min_x, min_y, off_x, off_y and a
// fixed width or height, in DVI units; needs the conversion factors.
void seiten_geometrie(DVI_DOC* doc);
