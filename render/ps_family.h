// The PostScript and PDF specials of the dvips family that a monochrome
// previewer has nothing to draw for: ps:, ps::, literal PostScript ("),
// header literals (!), header files (header=) and pdf:, as LaTeX's
// backends and hyperref write them. They are counted, not logged one by
// one.
#pragma once
#include <cstdint>

struct DVI_DOC;

// True when the special of len bytes at text belongs to the family (the
// text need not be terminated; only its first bytes are looked at).
bool ps_familie(const char* text, uint32_t len);
// Counts one passed over on the page being read.
void ps_uebergangen(DVI_DOC* doc);
// At the end of a page: one protocol line with the page's count, if any.
void ps_seitenende(DVI_DOC* doc);
