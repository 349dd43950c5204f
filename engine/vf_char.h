// Characters of virtual fonts: a character's packet of DVI commands
// interpreted with the page's registers, stack, movements, glyphs and rules.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;
struct fnts;

// Virtual characters nested deeper than this end with a protocol line.
const int16_t VF_MAX_TIEFE = 16;
// Packet commands that one character of a virtual font may cost, nested
// characters included; past them it ends with a protocol line. Real fonts
// stay far below: the longest packet of TeX Live's virtual fonts has 13
// commands, and they nest one or two levels deep.
const int32_t VF_MAX_ARBEIT = 10000;

// Sets (add non-zero) or puts character nr of the current font
// doc->a_font, a virtual font, into page seite. 1 done, 0 not in the font.
int16_t setze_vf_char(DVI_DOC* doc, SEITE* seite, int32_t nr, int16_t add);
// Reads an amount of len bytes (1 to 4, signed) at *ptr, advancing *ptr,
// scales it by the width scaling of vf and moves the position by it;
// len 0 takes the amount stored at b as it is. The caller checked the
// bytes. Returns the scaled amount.
int32_t vf_read_add(DVI_DOC* doc, uint8_t** ptr, int16_t len, const int32_t* b, const fnts* vf, int16_t horizontal);
