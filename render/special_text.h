// Small readers of special texts, shared by the special dispatcher and the
// emTeX graphics. Texts are zero-terminated; nothing reads past the zero.
#pragma once
#include <cstddef>
#include <cstdint>

// The text from position n on, or the empty text when it is shorter.
const char* text_ab(const char* text, size_t n);
// A decimal integer: blanks skipped, an optional sign, the digits (held at
// the 32-bit limits); *p ends after the digits. 0 without digits.
int32_t dezimal(const char** p);
// A decimal number as TeX and PostScript write it ("1", "-0.5", ".25",
// an optional sign, at most three fraction digits counted) in
// thousandths, held to -grenze .. grenze; *p ends after its digits.
// False (and *p unchanged) without digits.
bool tausendstel(const char** p, int64_t grenze, int64_t* v);
