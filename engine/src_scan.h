// The source specials of a page read straight from the file, without
// interpreting the page (no fonts, no bitmap): for the forward search over
// every page and for the file a special without a name carries over from
// an earlier page. Positions are left 0.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SRC_TABELLE;

// Appends the source specials of physical page `seite` to `t` in file
// order. 1 done, 0 when the page is unknown or its bytes cannot be read.
int16_t src_scan_seite(DVI_DOC* doc, int32_t seite, SRC_TABELLE* t);
