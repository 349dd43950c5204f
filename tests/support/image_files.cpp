/*
 * Turns a picture given as text rows, with '#' for ink, into the bytes of a PCX, GEM IMG or BMP
 * file. Each writer lays down its header and then packs the rows through reihe, which sets the
 * bits in the polarity asked for; PCX and IMG data then pass through their own run coders. The
 * width comes from the first row, so all rows should be equally long. The options vary header
 * fields and coding to give readers different variants of the same picture.
 */
#include "tests/support/image_files.h"

#include <cstdio>

namespace {

void le16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)(x >> 8));
}
void le32(std::vector<uint8_t>& v, uint32_t x) {
    le16(v, x & 0xFFFF);
    le16(v, x >> 16);
}
void be16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back((uint8_t)(x >> 8));
    v.push_back((uint8_t)x);
}

int32_t breite(const Art& art) { return art.empty() ? 0 : (int32_t)art[0].size(); }

// A row as bytes of `n` bytes, most significant bit leftmost; `tinte` is
// the bit value of ink.
std::vector<uint8_t> reihe(const std::string& zeile, size_t n, bool tinte) {
    // The row starts as blank paper, so bits past the end of the text stay paper in either
    // polarity.
    std::vector<uint8_t> b(n, tinte ? 0x00 : 0xFF);
    for (size_t x = 0; x < zeile.size() && x / 8 < n; ++x) {
        uint8_t bit = (uint8_t)(0x80 >> (x % 8));
        bool ink = zeile[x] == '#';
        if (ink == tinte)
            b[x / 8] |= bit;
        else
            b[x / 8] &= (uint8_t)~bit;
    }
    return b;
}

// PCX run-length code of a byte stream: runs of up to 63 equal bytes as
// count byte and value, single bytes below C0 as themselves.
void pcx_runs(std::vector<uint8_t>& v, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < b.size();) {
        size_t n = 1;
        while (i + n < b.size() && b[i + n] == b[i] && n < 63) ++n;
        // A lone byte of C0 or more would be read as a count, so it gets the count byte C1: C5
        // becomes C1 C5. Three FF bytes become C3 FF, while a lone 12 stays 12. The count has six
        // bits, hence the limit of 63.
        if (n > 1 || b[i] >= 0xC0) v.push_back((uint8_t)(0xC0 | n));
        v.push_back(b[i]);
        i += n;
    }
}

// One IMG line: solid runs for 00 and FF, pattern runs for a repeated
// pair, bit strings for the rest.
void img_zeile(std::vector<uint8_t>& v, const std::vector<uint8_t>& b, const ImgOptionen& o) {
    for (size_t i = 0; i < b.size();) {
        size_t n = 1;
        while (i + n < b.size() && b[i + n] == b[i] && n < 127) ++n;
        if (b[i] == 0x00 || b[i] == 0xFF) {
            // The top bit gives the colour and the lower seven the count, hence the limit of 127:
            // three FF bytes become 83, three 00 bytes 03.
            v.push_back((uint8_t)((b[i] ? 0x80 : 0x00) | n));
            i += n;
            continue;
        }
        // Needs the same pair twice in a row, so k ends up at 2 or more: AA 55 AA 55 AA 55 becomes
        // 00 03 AA 55. A count of 0 here would instead mark a repeated row.
        if (o.muster && o.patlen == 2 && i + 3 < b.size() && b[i] == b[i + 2] && b[i + 1] == b[i + 3]) {
            size_t k = 1;
            while (i + 2 * k + 1 < b.size() && b[i + 2 * k] == b[i] && b[i + 2 * k + 1] == b[i + 1] && k < 255) ++k;
            v.insert(v.end(), {0x00, (uint8_t)k, b[i], b[i + 1]});
            i += 2 * k;
            continue;
        }
        // The first byte is known to be neither 00 nor FF. The string ends before the next such
        // byte, which starts a solid run: 12 34 00 becomes 80 02 12 34, then 01.
        size_t m = 1;
        while (i + m < b.size() && m < 255 && b[i + m] != 0x00 && b[i + m] != 0xFF) ++m;
        v.push_back(0x80);
        v.push_back((uint8_t)m);
        v.insert(v.end(), b.begin() + (long)i, b.begin() + (long)(i + m));
        i += m;
    }
}

}  // namespace

Art muster_art(int32_t w, int32_t h) {
    Art art;
    for (int32_t y = 0; y < h; ++y) {
        std::string z;
        for (int32_t x = 0; x < w; ++x) {
            // At 37 x 23 the block covers x 0-11 and y 0-6, and the short line runs at y 11 from x
            // 19. With no frame on the right, a mirrored or upside-down picture differs from the
            // original.
            bool ink = y == 0 || y == h - 1 || x == 0 || (x * h == y * w) || (x < w / 3 && y < h / 3) ||
                       (y == h / 2 && x > w / 2);
            z += ink ? '#' : '.';
        }
        art.push_back(z);
    }
    return art;
}

std::vector<uint8_t> pcx_datei(const Art& art, const PcxOptionen& o) {
    int32_t w = breite(art), h = (int32_t)art.size();
    // Rounded up to an even number of bytes: 37 pixels take 6.
    size_t bytewidth = (size_t)(w + 15) / 16 * 2 + o.mehr_bytes;
    std::vector<uint8_t> v{o.id, 5, 1, o.bps};
    le16(v, 0);
    le16(v, 0);
    // The header holds the last column and row, not the size: a width of 37 is stored as 36.
    le16(v, (uint32_t)(w - 1));
    le16(v, (uint32_t)(h - 1));
    le16(v, 300);
    le16(v, 300);
    for (int i = 0; i < 48; ++i) v.push_back(i < 3 ? 0 : 255);  // black, then white
    v.push_back(0);
    v.push_back(o.planes);
    le16(v, (uint32_t)bytewidth);
    le16(v, 1);  // palette info: monochrome
    // The image data has to begin at byte 128, so the rest of the header is filled with zeros.
    v.resize(128, 0);
    std::vector<uint8_t> alle;
    for (const std::string& z : art) {
        std::vector<uint8_t> b = reihe(z, bytewidth - o.mehr_bytes, false);  // a clear bit is ink
        b.resize(bytewidth, 0x00);  // bytes a reader must drop: ink if it did not
        if (o.runs_over_rows)
            alle.insert(alle.end(), b.begin(), b.end());
        else
            pcx_runs(v, b);
    }
    // Coding all rows as one stream lets a run cross the end of a row.
    if (o.runs_over_rows) pcx_runs(v, alle);
    return v;
}

std::vector<uint8_t> img_datei(const Art& art, const ImgOptionen& o) {
    int32_t w = breite(art), h = (int32_t)art.size();
    std::vector<uint8_t> v;
    for (uint32_t x : {1u, (uint32_t)o.headlen, (uint32_t)o.nplanes, (uint32_t)o.patlen, (uint32_t)o.mikrometer,
                       (uint32_t)(o.mikrometer_v ? o.mikrometer_v : o.mikrometer), (uint32_t)w, (uint32_t)h})
        be16(v, x);
    // headlen counts 16-bit words. The eight words above fill 16 bytes, and a longer header is
    // padded with zeros.
    v.resize(2 * (size_t)o.headlen, 0);
    size_t n = (size_t)(w + 7) / 8;
    for (int32_t y = 0; y < h;) {
        int32_t gleich = 1;
        while (o.wiederholen && y + gleich < h && art[(size_t)(y + gleich)] == art[(size_t)y] && gleich < 255) ++gleich;
        // The prefix applies to the one line coded after it: three equal rows become 00 00 FF 03
        // and a single line, and y moves on by 3.
        if (gleich > 1) v.insert(v.end(), {0x00, 0x00, 0xFF, (uint8_t)gleich});
        img_zeile(v, reihe(art[(size_t)y], n, true), o);
        y += gleich;
    }
    return v;
}

std::vector<uint8_t> bmp_datei(const Art& art, const BmpOptionen& o) {
    int32_t w = breite(art), h = (int32_t)art.size();
    // Rows are padded to whole groups of 4 bytes: 37 pixels of 1 bit need 8.
    size_t stride = (size_t)(w * o.bits + 31) / 32 * 4;
    // File header, info header and two palette entries of 4 bytes; the pixels start right after
    // them.
    uint32_t daten = 14 + 40 + 8;
    uint32_t groesse = daten + (uint32_t)(stride * (size_t)h);
    std::vector<uint8_t> v{'B', 'M'};
    le32(v, groesse);
    le32(v, 0);
    le32(v, daten);
    le32(v, 40);
    le32(v, (uint32_t)w);
    // A negative height tells the reader that the top row comes first; the row order in the loop
    // below has to match it.
    le32(v, (uint32_t)(o.von_oben ? -h : h));
    le16(v, 1);
    le16(v, o.bits);
    le32(v, o.kompression);
    le32(v, (uint32_t)(stride * (size_t)h));
    le32(v, 11811);  // 300 dpi in pixels per metre
    le32(v, 11811);
    le32(v, 2);
    le32(v, 2);
    uint8_t schwarz[4] = {0, 0, 0, 0}, weiss[4] = {255, 255, 255, 0};
    // The palette is swapped together with the bit value passed to reihe, so ink is black either
    // way.
    const uint8_t* p0 = o.eins_ist_tinte ? weiss : schwarz;
    const uint8_t* p1 = o.eins_ist_tinte ? schwarz : weiss;
    v.insert(v.end(), p0, p0 + 4);
    v.insert(v.end(), p1, p1 + 4);
    for (int32_t r = 0; r < h; ++r) {
        const std::string& z = art[(size_t)(o.von_oben ? r : h - 1 - r)];
        std::vector<uint8_t> b = reihe(z, stride, o.eins_ist_tinte);
        // The padding bits of a row are clear, whatever they mean.
        for (size_t i = (size_t)w; i < stride * 8; ++i) b[i / 8] &= (uint8_t) ~(0x80 >> (i % 8));
        v.insert(v.end(), b.begin(), b.end());
    }
    return v;
}

bool datei_schreiben(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it can also report a failure
    // to write buffered bytes.
    return std::fclose(f) == 0 && ok;
}
