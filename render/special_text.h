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
