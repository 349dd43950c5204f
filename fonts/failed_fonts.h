// Fonts that the maker could not make, recorded in the folder of the
// kept TDS indexes (TEXMFVAR) with the maker's line and the time, so that
// later runs do not start the maker for them again. The record holds
// until the installation changes: an ls-R of either root, or the maker's
// program when the line names it with its folder, newer than the record
// ends it, as does vergeblich_vergessen (bwrender --retry-fonts).
#pragma once

struct MAKER_WERTE;

// 1 when failures are recorded (a folder for the record is set).
int vergeblich_aufgezeichnet();
// 1 when font `name` with these values failed with the maker line in force.
int vergeblich_bekannt(const char* name, const MAKER_WERTE* w);
// Records that it failed.
void vergeblich_merken(const char* name, const MAKER_WERTE* w);
// Forgets every record, in this process and in the folder.
void vergeblich_vergessen();
// Forgets what this process read of the record (tests: as a new process).
void vergeblich_neu_lesen();
