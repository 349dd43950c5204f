// Special commands.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

void do_special(DVI_DOC* doc, SEITE* seite, int32_t len, char* str);
