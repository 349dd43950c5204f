// The bounding box of an EPS file, from the %%BoundingBox comment of its
// header; a DOS-binary EPS file is read through its PostScript section.
#pragma once
#include <cstdint>

// DOS-binary EPS header, 30 bytes, little-endian:
//   C5 D0 D3 C6, ps_ab[4] ps_laenge[4] wmf_ab[4] wmf_laenge[4]
//   tiff_ab[4] tiff_laenge[4] pruefsumme[2]
// The PostScript section of such a header of n bytes; false when the
// bytes are no such header.
bool eps_dos_abschnitt(const uint8_t* kopf, int32_t n, uint32_t* ab, uint32_t* laenge);

// The box llx lly urx ury in thousandths of a big point; false when the
// file cannot be read or its header names no box of four numbers.
bool eps_box_lesen(const char* pfad, int64_t box[4]);
