// Placeholder: to be replaced by the real module.
#include "render/bitmap.h"
#include "core/dvi_doc.h"

// The bodies are empty: both conversions answer 0 for any measure, and the other functions return
// without touching the document, page or bitmap they are given.
int32_t h_to_pixel(DVI_DOC* doc, int32_t mass) { return 0; }
int32_t v_to_pixel(DVI_DOC* doc, int32_t mass) { return 0; }
void neue_seite(DVI_DOC* doc) {}
void neue_bitmap(DVI_DOC* doc, SEITE* seite) {}
void put_box(DVI_DOC* doc, int32_t weite, int32_t hoehe, int16_t add, SEITE* seite) {}
void box_to_bitmap(uint8_t* dest, int32_t width, int32_t x, int32_t y, int32_t w, int32_t h) {}
void put_char(DVI_DOC* doc, int32_t nr, int16_t add, SEITE* seite) {}
void free_bitmap(SEITE* seite) {}
