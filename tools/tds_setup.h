// The fonts of the installed TeX distribution, for a run without set-up.
#pragma once

// Asks the distribution (kpsewhich) for its TDS roots TEXMFVAR and
// TEXMFDIST and sets them as the font paths with VERSION = TDS_TEX, an
// empty device name (any mode; fonts are made in the mode usual for the
// resolution) and FONT_MAKER = mktexpk when that program runs. Result 1
// when a root was found, else 0 and nothing is changed. The answers are
// kept in TEXMFVAR (tools/tds_answers.h) and taken from there by the next
// run when the environment names TEXMFVAR.
int tds_einrichten();
