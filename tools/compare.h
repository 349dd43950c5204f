// bwrender --compare: the pages of two versions of a document that
// differ, with the boxes of their changed areas.
#pragma once
#include <cstdint>
#include <string>

struct DVI_DOC;
struct SEITE;
struct AENDERUNGEN;

// How page `seite` (physical, from 0) compares.
enum VERGLEICH { GLEICH = 0, GEAENDERT = 1, HINZU = 2, WEG = 3, NICHT_GERENDERT = -1 };

// Compares page `seite` of `alt` and `neu`, both with fingerprints. A
// page whose fingerprint changed is rendered in both and compared pixel
// by pixel; GEAENDERT leaves the new page's bitmap in place and the boxes
// in *a (the caller releases both); any other result leaves neither.
// NICHT_GERENDERT when a page could not be rendered whole (in *welche the
// document that failed).
VERGLEICH vergleiche_seite(DVI_DOC* alt, DVI_DOC* neu, int32_t seite, AENDERUNGEN* a, DVI_DOC** welche);
// The line of a page that differs: "PAGE X0 Y0 X1 Y1 ...", "PAGE added",
// "PAGE removed", the page counted from 1.
std::string vergleichs_zeile(int32_t seite, VERGLEICH v, const AENDERUNGEN& a);
// Frames the boxes on the page bitmap, a little outside each, the frame's
// width a hundredth of an inch.
void rahmen_zeichnen(SEITE* s, const AENDERUNGEN& a, int32_t dpi);
