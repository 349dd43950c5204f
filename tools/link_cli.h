// bwrender's --links and --outline over the links of a document.
#pragma once
#include <cstdint>
#include <vector>

struct DVI_DOC;
struct RENDER_OPTIONS;

// With o.links one line "PAGE X0 Y0 X1 Y1 TARGET" on standard output per
// box of a link on the pages `nummern` (physical, from 1), in the order
// of the pages; with o.outline one line "DEPTH PAGE TITLE" per bookmark.
// A place that the document lacks is reported once by its name, its
// links left out. 1 done, 0 the pages could not be read.
int verweise_ausgeben(const RENDER_OPTIONS& o, DVI_DOC* doc, const std::vector<int32_t>& nummern);
