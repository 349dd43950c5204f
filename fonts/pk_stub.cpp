// Placeholder: to be replaced by the real module.
#include "fonts/pk_font.h"
#include "core/dvi_doc.h"

// Satisfies the font interface with empty bodies: glyph rows and the destination bitmap stay as
// the caller left them, and the number readers return 0 without consuming input.
void lese_font(DVI_DOC* doc, fnts* fnt) {}
void decode_pk_char(DVI_DOC* doc, ZCHN* chr) {}
int32_t pk_packed_number() { return 0; }
int32_t get_nib() { return 0; }
int32_t get_bit() { return 0; }
void copy_to_bitmap(uint8_t* dest, int32_t x, int32_t width, int32_t y, int32_t w, int32_t h, const uint8_t* src) {}
int32_t get_vf_long(int32_t b, int32_t z, const uint8_t* p) { return 0; }
