// Walking a page's bytes for its specials only, without interpreting the
// page: every other command is skipped by its parameter length.
#pragma once
#include <cstdint>

struct SPECIAL_LAUF {
    const uint8_t* p;
    const uint8_t* ende;
};

// The next special before the page ends: true with its text (not
// terminated) and length; false at an end of page, at a command that
// cannot be on a page, or where the bytes run out.
bool naechstes_special(SPECIAL_LAUF* l, const char** text, uint32_t* len);
