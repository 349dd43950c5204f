/*
 * Appends PK commands to a growing byte vector, with multi-byte numbers most significant byte
 * first. A file is a preamble, then one packet per character, then post, the order pk_klein
 * follows. Packet lengths are worked out from the raster, so callers supply only the encoded
 * pixels.
 */
#include "pk_bytes.h"

#include <fstream>

void pk_be(PkBytes& v, uint32_t x, int n) {
    for (int i = n - 1; i >= 0; --i) v.push_back((uint8_t)(x >> (8 * i)));
}

PkBytes pk_pre(uint32_t ds, uint32_t cs, uint8_t id) {
    PkBytes v{247, id, 2, 'h', 'i'};
    pk_be(v, ds, 4);
    pk_be(v, cs, 4);
    pk_be(v, 0x10000, 4);
    pk_be(v, 0x10000, 4);
    return v;
}

size_t pk_kurz(PkBytes& v, int dyn_f, bool schwarz, int cc, uint32_t tfm, int w, int h, int hoff,
               int voff, const PkBytes& raster) {
    // Counts what follows cc: three width bytes, five single bytes and the raster. Its upper two
    // bits go into the flag, so 300 puts 1 there and 44 in the next byte; lengths above 1023 do
    // not fit this form.
    size_t pl = 8 + raster.size();
    size_t f = v.size();
    v.push_back((uint8_t)(dyn_f << 4 | (schwarz ? 8 : 0) | (int)((pl >> 8) & 3)));
    v.push_back((uint8_t)pl);
    v.push_back((uint8_t)cc);
    pk_be(v, tfm, 3);
    v.push_back((uint8_t)w);  // dm
    v.push_back((uint8_t)w);
    v.push_back((uint8_t)h);
    v.push_back((uint8_t)hoff);
    v.push_back((uint8_t)voff);
    v.insert(v.end(), raster.begin(), raster.end());
    return f;
}

size_t pk_lang(PkBytes& v, int dyn_f, int32_t cc, uint32_t tfm, int32_t w, int32_t h,
               const PkBytes& raster, int32_t pl_extra) {
    size_t f = v.size();
    v.push_back((uint8_t)(dyn_f << 4 | 8 | 7));
    // Seven four-byte fields stand between cc and the raster, hence 28; a nonzero pl_extra makes
    // the stated length disagree with the bytes written.
    pk_be(v, (uint32_t)(28 + raster.size() + pl_extra), 4);
    pk_be(v, (uint32_t)cc, 4);
    pk_be(v, tfm, 4);
    pk_be(v, 0, 4);
    pk_be(v, 0, 4);
    pk_be(v, (uint32_t)w, 4);
    pk_be(v, (uint32_t)h, 4);
    pk_be(v, 0, 4);
    pk_be(v, 0, 4);
    v.insert(v.end(), raster.begin(), raster.end());
    return f;
}

PkBytes pk_klein(const std::vector<int>& codes, int w, int h, uint32_t cs) {
    PkBytes v = pk_pre(10 << 20, cs);
    // One black run of all w * h pixels (at most 253) with dyn_f 13: a
    // single nybble up to 13, else the nybbles 0 j1 j2 for j = n + 2.
    int n = w * h;
    for (int c : codes) {
        if (n <= 13) {
            pk_kurz(v, 13, true, c, 0x080000, w, h, 0, h - 1, {(uint8_t)(n << 4)});
        } else {
            // For 20 pixels j is 22, stored as 0x01 0x60; the reader gets back 22 - 15 + 13 = 20.
            uint32_t j = (uint32_t)n + 2;
            pk_kurz(v, 13, true, c, 0x080000, w, h, 0, h - 1,
                    {(uint8_t)(j >> 4), (uint8_t)((j & 0xF) << 4)});
        }
    }
    v.push_back(245);
    return v;
}

bool pk_schreiben(const std::string& pfad, const PkBytes& bytes) {
    std::ofstream f(pfad, std::ios::binary);
    f.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return (bool)f;
}
