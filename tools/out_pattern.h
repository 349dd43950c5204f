// File names of the written pages: a pattern with one printf-style %d
// (flags 0 and a width allowed) for the page number and, for several DVI
// files, one %s for the file's base name. The extension picks the format.
#pragma once
#include <cstdint>
#include <string>

enum BILD_FORMAT { FORMAT_PBM = 1, FORMAT_PNG = 2 };

// "" when the pattern can be used, else the reason.
std::string check_out_pattern(const std::string& muster, bool mehrere_dateien);
// FORMAT_PBM or FORMAT_PNG by the pattern's extension, 0 for any other.
int out_format(const std::string& muster);
// The name for page `seite` of the DVI file `dvi` (its base name without
// directory and extension replaces %s).
std::string out_name(const std::string& muster, int32_t seite, const std::string& dvi);
// Base name of a DVI path: no directory (either separator), no extension.
std::string dvi_base_name(const std::string& dvi);
