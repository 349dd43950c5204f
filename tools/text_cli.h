// bwrender's text of the pages (--text) and its search (--find).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DVI_DOC;
struct RENDER_OPTIONS;

// The text of the pages `nummern` (physical, from 1; those beyond the
// document's `anzahl` are reported) into o.text, UTF-8, a form feed
// between two pages. 1 written, 0 not.
int text_datei_schreiben(const RENDER_OPTIONS& o, DVI_DOC* doc, const std::vector<int32_t>& nummern, int32_t anzahl,
                         const std::string& name);
// One line "PAGE X0 Y0 X1 Y1" on standard output for each match of
// o.find on the pages `nummern`, in the order of the pages. 1 searched.
int text_finden_ausgeben(const RENDER_OPTIONS& o, DVI_DOC* doc, const std::vector<int32_t>& nummern);
