// The colour state at the pages' boundaries: what a page starts with is
// what the page before it left, as dvips carries it, whichever order the
// pages are read in.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct SEITE;

// Before physical page `seite` is drawn into `ziel`: the state it starts
// with (from the pages before it, read for their colour specials where
// they were not drawn yet); a dark background fills the strip with ink.
void farbe_seitenanfang(DVI_DOC* doc, int32_t seite, SEITE* ziel);
// After physical page `seite` was read whole: its end state is where the
// next page starts.
void farbe_seitenende(DVI_DOC* doc, int32_t seite);
