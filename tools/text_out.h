// Texts of the system on standard error, in UTF-8 whatever the build's
// 8-bit character set.
#pragma once
#include <string>

std::string text_utf8(const char* text);
// "bwrender: " + text + newline on standard error.
void melde(const std::string& text);
// Message boxes of the run so far (recorded, never shown) to standard
// error, each text once per run.
void melde_boxen();
