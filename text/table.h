// The user's additions to the translation of font codes, from a text
// file beside the parameter file ("dvitext.tab" there). A line names a
// font (a trailing * matches any rest of the name, letters without case)
// and either an encoding or one code with its character:
//
//   % a comment
//   pplr8t   T1          the font is set in the Cork encoding
//   bbm*     OT1
//   cmr*     '040 U+0141   code 32 (octal '040, hex "20 or 0x20, or
//   mylogo   65  Ä         decimal) is this character (U+hex or UTF-8)
//
// Later lines win over earlier ones; the table wins over the rule of the
// font names.
#pragma once
#include <cstdint>
#include <string>

#include "text/encoding.h"

// The file's name beside the parameter file `param_datei` (its folder,
// or the current one).
std::string text_tabelle_pfad(const char* param_datei);
// Reads the table from `datei`, replacing the one read before. 1 read,
// 0 no such file (the table is empty then), -1 a line is faulty: `fehler`
// names the first ("Zeile 3: ..."), the good lines are kept.
int16_t text_tabelle_lesen(const char* datei, std::string* fehler);
// The table text itself (for tests and for the file's reader).
int16_t text_tabelle_aus_text(const char* text, size_t len, std::string* fehler);
void text_tabelle_leeren();
// The table beside the parameter file read at start-up; a faulty line is
// said in the protocol and the info line ("dvitext.tab: Zeile 3: ...").
void text_tabelle_laden(const char* param_datei);

// The encoding of a font by its name: the table's last matching line,
// else the rule of the names. `bekannt` false when neither says anything.
KODIERUNG text_font_kodierung(const char* name, bool* bekannt);
// Whether the table holds codes of their own for the font.
bool text_font_hat_zeichen(const char* name);
// The character of a code: the table's, else the encoding's.
uint32_t text_font_zeichen(const char* name, KODIERUNG k, int32_t code);
