// What the set-up from the installed TeX distribution asked (kpsewhich's
// roots, whether mktexpk runs), kept in TEXMFVAR for the next run: valid
// while TEXMFDIST's ls-R keeps its size and time.
#pragma once

struct TDS_ANTWORTEN {
    char var[128];   // TEXMFVAR
    char dist[128];  // TEXMFDIST
    int maker;       // 1 when mktexpk runs
};

// The answers kept in folder `var` (a TEXMFVAR); 1 when valid.
int tds_antworten_lesen(const char* var, TDS_ANTWORTEN* a);
// Keeps them in a->var; 1 when written.
int tds_antworten_schreiben(const TDS_ANTWORTEN* a);
