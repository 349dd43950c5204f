// The DVI page interpreter.
#pragma once
#include <cstdint>

struct DVI_DOC;

int16_t lese_datei(DVI_DOC* doc, int16_t layout_nummer, int32_t seite_nr, int32_t start_pos, int32_t seiten_laenge);
int32_t read_add(DVI_DOC* doc, int16_t len, int32_t* b, int16_t horizontal);
void move_h(DVI_DOC* doc, int32_t h, int32_t h_i);
void move_v(DVI_DOC* doc, int32_t v);
// The conversion factors from a file's num and den and the record's mag;
// false (nothing set) when they give no usable conversion.
bool umrechnung(DVI_DOC* doc, int32_t num, int32_t den);
// A register stack of at least s sets (a deeper one is kept).
void stack_anlegen(DVI_DOC* doc, uint32_t s);
// A deeper nesting than the stack holds: `plus` more register sets, the
// entries kept. max_ptr grows only with the stack, or the interpreter
// would push past its end.
void stack_vergroessern(DVI_DOC* doc, int32_t plus);
// The limit to which a page may grow (limit_x, limit_y in DVI units), from
// the page size the postamble and the margins gave: twice the paper, or
// the postamble's page and an inch, never more than the pixel limit.
void seiten_grenzen_setzen(DVI_DOC* doc);
