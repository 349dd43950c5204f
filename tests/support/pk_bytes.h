// PK font data built byte by byte for tests: the preamble, character
// packets in the short and long forms, and small whole files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> PkBytes;

// Appends x as n big-endian bytes.
void pk_be(PkBytes& v, uint32_t x, int n);

// pre 247 i[1] k[1] x[k] ds[4] cs[4] hppp[4] vppp[4]
PkBytes pk_pre(uint32_t ds = 10 << 20, uint32_t cs = 0x12345678, uint8_t id = 89);

// Short-form packet: flag pl cc tfm[3] dm w h hoff voff raster. Returns
// the offset of its flag byte in v.
size_t pk_kurz(PkBytes& v, int dyn_f, bool schwarz, int cc, uint32_t tfm, int w, int h, int hoff,
               int voff, const PkBytes& raster);

// Long-form packet: flag pl[4] cc[4] tfm[4] dx[4] dy[4] w[4] h[4] hoff[4]
// voff[4] raster; pl_extra is added to the stated packet length.
size_t pk_lang(PkBytes& v, int dyn_f, int32_t cc, uint32_t tfm, int32_t w, int32_t h,
               const PkBytes& raster, int32_t pl_extra = 0);

// A whole PK file with characters `codes`, each a solid w x h block of
// ink (one run), width half the design size, then post.
PkBytes pk_klein(const std::vector<int>& codes, int w = 3, int h = 2, uint32_t cs = 0);

// Writes bytes to a file (native path); false on failure.
bool pk_schreiben(const std::string& pfad, const PkBytes& bytes);
