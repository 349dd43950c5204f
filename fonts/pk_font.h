// PK font files: reading a font, decoding a glyph, ORing it into a bitmap.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct fnts;
struct ZCHN;

// 1 read (a broken file is reported and keeps what is sound), 0 given up
// for lack of memory (nothing kept), -1 the file cannot be opened.
int16_t lese_font(DVI_DOC* doc, fnts* fnt);
void decode_pk_char(DVI_DOC* doc, ZCHN* chr);
int32_t pk_packed_number();
int32_t get_nib();
int32_t get_bit();
void copy_to_bitmap(uint8_t* dest, int32_t x, int32_t width, int32_t y, int32_t w, int32_t h, const uint8_t* src);
int32_t get_vf_long(int32_t b, int32_t z, const uint8_t* p);
