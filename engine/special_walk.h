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

// Parameter bytes of DVI command c where they are fixed; -1 for xxx and
// fnt_def (their length follows), -2 for the commands that end a page or
// cannot be on one (eop, pre, post, post_post, 250..255).
int32_t dvi_parameter_laenge(int c);
