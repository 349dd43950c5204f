// The fonts of TDS roots (fonts/pk/<mode>/.../name.<dpi>pk or
// .../dpi<dpi>/name.pk, fonts/vf/.../name.vf), indexed once per process:
// from the root's ls-R file when it has one, else by one walk of fonts/pk
// and fonts/vf. Paths are in the data model's form.
#pragma once
#include <cstdint>

// The PK file of font `name` whose resolution is nearest to `r` and
// strictly closer than `t`, under mode directory `modus` ("" any mode) or
// "modeless" (of equally near files the mode's own wins), in
// root `wurzel1` or else `wurzel2` (of equally near files the first root's
// wins). Only files that exist count. Result 1 with the path in `pfad`
// (128 bytes), else 0.
int tds_finde_pk(const char* wurzel1, const char* wurzel2, const char* name, const char* modus, int32_t r,
                 int32_t t, char* pfad);
// The virtual font `name` under fonts/vf of either root; 1 with its path.
int tds_finde_vf(const char* wurzel1, const char* wurzel2, const char* name, char* pfad);
// After a font was not found: reads again the roots whose ls-R changed
// since it was read, and those marked by tds_veraltet(). Result 1 when a
// root was read again.
int tds_auffrischen(const char* wurzel1, const char* wurzel2);
// Marks every index as out of date (a font was made).
void tds_veraltet();
// Forgets every index (tests).
void tds_vergessen();
// How often roots were read (ls-R or walk) since the start (tests).
long tds_lesungen();
// How many of them were ls-R files parsed.
long tds_geparst();
// How often a root's index was taken from the file kept by an earlier
// run (see fonts/tds_kept.h) instead.
long tds_gemerkte();
