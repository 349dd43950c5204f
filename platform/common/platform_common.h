// Pieces both platform implementations share: memory accounting, the
// compiled-in string table, box capture, the remembered info text, the
// yield counter and the cursor id.
#pragma once
#include <cstddef>
#include <cstdint>

// Memory budget: reserve before an allocation, release after a free.
// Reserve fails (0) when the budget would be exceeded.
int mem_reserve(size_t bytes);
void mem_release(size_t bytes);
// With a budget set: what is left of it in *left, result 1. Else 0.
int budget_left(uint32_t* left);

// Text of string-table entry nr in the execution character set, or null.
const char* string_table_text(int nr);

// When boxes are captured: records the box, sets *answer and returns 1.
int box_capture(const char* text, int kind, int* answer);
// The button a box of this kind answers without a user.
int box_default_answer(int kind);

void info_text_store(const char* text);

// Counts one yield; returns the abandon request set by plat_abandon_after.
int yield_counted();

// Remembers the cursor id; returns the previous one.
int cursor_exchange(int id);
