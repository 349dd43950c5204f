// The figures Ghostscript rendered (or failed on), kept for the next
// showing: one entry per file, size and box, found by a hash of these;
// and one record per file, whatever its spelling, of what was reported
// about it and whether Ghostscript ran out of time on it. The entries'
// pixels stay within MAX_FIGUREN_BYTES: beyond it the least recently
// used go (and are rendered again when shown again).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "render/image.h"

struct DVI_DOC;

// Pixel bytes and entries the kept figures hold together at most.
const uint64_t MAX_FIGUREN_BYTES = 64u << 20;
// Records of files kept at most; beyond, the oldest is forgotten.
const int32_t MAX_FIGUR_DATEIEN = 4096;

// What tells one rendering from another: the file (plat_file_identity,
// or "?" and the path for a name that is no file) and the figure's size,
// resolution and box.
struct FIGUR_SCHLUESSEL {
    char kennung[264];
    int32_t w, h, h_dpi, v_dpi;
    int64_t llx, lly, urx, ury;
};

struct FIGUR_EINTRAG {
    FIGUR_SCHLUESSEL s;
    PLAT_STEMPEL stempel;      // the file as it was read
    MFDB img;                  // no pixels for a failure
    const DVI_DOC* doc;        // the document that showed it last
    uint32_t hash;
    FIGUR_EINTRAG* im_fach;    // the next of the same hash bucket
    FIGUR_EINTRAG* juenger;    // the next more recently used
    FIGUR_EINTRAG* aelter;     // the next less recently used
};

struct FIGUR_DATEI {
    char kennung[264];
    bool gemeldet;  // why it could not be drawn has been said
    bool zeit;      // Ghostscript ran out of time on it
    uint32_t hash;
    FIGUR_DATEI* im_fach;
    FIGUR_DATEI* juenger;
    FIGUR_DATEI* aelter;
};

// The work of the cache since the start (or the last figuren_alle_frei),
// for tests and figures: entries looked at in lookups, the bytes held.
struct FIGUREN_ZAEHLER {
    int64_t vergleiche;
    uint64_t bytes;
    uint64_t hoechstens;  // the most bytes held at once
    int32_t eintraege;
    int32_t dateien;
};
const FIGUREN_ZAEHLER& figuren_zaehler();

// The key of the file `pfad` for the figure of w x h pixels and box f.
void figur_schluessel(const char* pfad, int32_t w, int32_t h, int32_t h_dpi, int32_t v_dpi, int64_t llx,
                      int64_t lly, int64_t urx, int64_t ury, FIGUR_SCHLUESSEL* s);
// The file's identity alone (the first part of the key).
void figur_kennung(const char* pfad, char* kennung, size_t groesse);

// The entry of key s for a file of stamp st, made most recently used and
// marked as shown by doc; null when there is none. An entry of an older
// stamp (the file was rewritten) is let go.
FIGUR_EINTRAG* figur_suchen(const FIGUR_SCHLUESSEL* s, const PLAT_STEMPEL* st, const DVI_DOC* doc);
// Lets the least recently used entries go until `bytes` more fit.
void figuren_platz(uint64_t bytes);
// A new entry holding img (its pixels now belong to the cache; none for
// a failure); null when memory is short (img stays the caller's).
FIGUR_EINTRAG* figur_behalten(const FIGUR_SCHLUESSEL* s, const PLAT_STEMPEL* st, const DVI_DOC* doc,
                              const MFDB* img);

// The record of a file by its identity, made when `anlegen` (null when
// memory is short or it is not there).
FIGUR_DATEI* figur_datei(const char* kennung, bool anlegen);

// Releases the least recently used entry that holds pixels; 0 when none
// does (memory reclamation).
int figur_pixel_frei();
// Releases the entries the document showed last (at its end).
void figuren_des_dokuments_frei(const DVI_DOC* doc);
// Releases every entry and file record.
void figuren_alle_frei();
