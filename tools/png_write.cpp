// PNG files: the page bitmap with a two-colour palette (index 1 = ink,
// so the rows go out as the bitmap holds them), and grey images of the
// smaller zoom steps through libpng.
#ifdef BW_HAVE_PNG
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dvi_doc.h"
#include "render/display_shrink.h"
#include "tools/page_image.h"

namespace {

struct PNG_ZIEL {
    std::FILE* f = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

int oeffnen(PNG_ZIEL& z, const char* datei) {
    z.f = std::fopen(datei, "wb");
    if (!z.f) return 0;
    z.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (z.png) z.info = png_create_info_struct(z.png);
    return z.png && z.info;
}

int schliessen(PNG_ZIEL& z, const char* datei, int gut) {
    if (z.png) png_destroy_write_struct(&z.png, z.info ? &z.info : nullptr);
    if (z.f && std::fclose(z.f) != 0) gut = 0;
    if (!gut) std::remove(datei);
    return gut;
}

// Rows of `bytes` bytes from `daten`, `schritt` apart. Only plain data
// lives in this frame, so the longjmp of a libpng error skips nothing.
int schreiben(PNG_ZIEL& z, int32_t breite, int32_t hoehe, int tiefe, int typ,
              const uint8_t* daten, size_t schritt) {
    if (setjmp(png_jmpbuf(z.png))) return 0;
    png_init_io(z.png, z.f);
    png_set_IHDR(z.png, z.info, breite, hoehe, tiefe, typ, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (typ == PNG_COLOR_TYPE_PALETTE) {
        png_color farben[2] = {{255, 255, 255}, {0, 0, 0}};
        png_set_PLTE(z.png, z.info, farben, 2);
    }
    // Speed before size: run-length coding suits page images, and filters
    // gain nothing on them.
    png_set_compression_level(z.png, 1);
    png_set_compression_strategy(z.png, Z_RLE);
    png_set_filter(z.png, 0, PNG_FILTER_NONE);
    png_write_info(z.png, z.info);
    for (int32_t y = 0; y < hoehe; y++)
        png_write_row(z.png, const_cast<png_bytep>(daten + (size_t)y * schritt));
    png_write_end(z.png, z.info);
    return 1;
}

// The page bitmap is written by its own encoder: general deflate spends
// nearly all its time on the long blank stretches of a page, which a run
// coder passes over a word at a time. One block with the fixed codes,
// literals and runs (matches at distance 1) only.
struct BITS_AUS {
    std::vector<uint8_t> daten;
    uint64_t vorrat = 0;  // bits not yet written, lowest first
    int anzahl = 0;

    // n <= 32; whole 32-bit words leave the store at once.
    void setze(uint32_t bits, int n) {
        vorrat |= (uint64_t)bits << anzahl;
        anzahl += n;
        if (anzahl >= 32) {
            uint8_t w[4] = {(uint8_t)vorrat, (uint8_t)(vorrat >> 8), (uint8_t)(vorrat >> 16),
                            (uint8_t)(vorrat >> 24)};
            daten.insert(daten.end(), w, w + 4);
            vorrat >>= 32;
            anzahl -= 32;
        }
    }
    void byte_ende() {
        for (; anzahl > 0; anzahl -= 8, vorrat >>= 8) daten.push_back((uint8_t)vorrat);
        anzahl = 0;
    }
};

struct CODE {
    uint32_t bits;  // in the order they are written
    int laenge;
};

uint32_t umgedreht(uint32_t code, int n) {
    uint32_t r = 0;
    for (int i = 0; i < n; i++, code >>= 1) r = (r << 1) | (code & 1);
    return r;
}

// The fixed literal/length code of symbol s (0..287).
CODE fester_code(int s) {
    if (s < 144) return {umgedreht(0x30 + (uint32_t)s, 8), 8};
    if (s < 256) return {umgedreht(0x190 + (uint32_t)(s - 144), 9), 9};
    if (s < 280) return {umgedreht((uint32_t)(s - 256), 7), 7};
    return {umgedreht(0xC0 + (uint32_t)(s - 280), 8), 8};
}

struct TABELLEN {
    CODE literal[256];
    CODE lauf[259];  // length code, its extra bits and distance code 0 for length 3..258
    CODE ende;
};

const TABELLEN& tabellen() {
    static const TABELLEN t = [] {
        static const int basis[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        TABELLEN r = {};
        for (int b = 0; b < 256; b++) r.literal[b] = fester_code(b);
        for (int l = 3; l <= 258; l++) {
            int i = 28;
            while (basis[i] > l) i--;
            CODE c = fester_code(257 + i);
            c.bits |= (uint32_t)(l - basis[i]) << c.laenge;
            c.laenge += extra[i] + 5;  // the 5 zero bits of distance 1 follow
            r.lauf[l] = c;
        }
        r.ende = fester_code(256);
        return r;
    }();
    return t;
}

const uint32_t ADLER_MOD = 65521;

struct RLE_KODIERER {
    BITS_AUS aus;
    const TABELLEN& t = tabellen();
    int vorher = -1;     // the last byte, or -1 at the start
    uint64_t lauf = 0;   // repetitions of it not yet written
    uint32_t s1 = 1, s2 = 0;

    void literal(int b) { aus.setze(t.literal[b].bits, t.literal[b].laenge); }

    void lauf_schreiben() {
        while (lauf >= 3) {
            uint32_t l = lauf < 258 ? (uint32_t)lauf : 258;
            aus.setze(t.lauf[l].bits, t.lauf[l].laenge);
            lauf -= l;
        }
        for (; lauf > 0; lauf--) literal(vorher);
    }

    // The checksum over n copies of byte v in one step: s2 grows by
    // n s1 + v n(n+1)/2. The product is taken modulo 2 ADLER_MOD, where
    // it stays even, so that halving it gives the triangle number modulo
    // ADLER_MOD.
    void adler_lauf(uint32_t v, uint64_t n) {
        uint64_t a = n % (2 * ADLER_MOD), b = (n + 1) % (2 * ADLER_MOD);
        uint64_t dreieck = a * b / 2 % ADLER_MOD;
        uint64_t m = n % ADLER_MOD;
        s2 = (uint32_t)((s2 + m * s1 + v * dreieck) % ADLER_MOD);
        s1 = (uint32_t)((s1 + m * v) % ADLER_MOD);
    }

    // Bytes from p equal to the last byte, at most n.
    size_t gleiche(const uint8_t* p, size_t n) const {
        size_t i = 0;
        if (vorher == 0) {
            for (uint64_t w; i + 8 <= n; i += 8) {
                std::memcpy(&w, p + i, 8);
                if (w != 0) break;
            }
        }
        while (i < n && p[i] == vorher) i++;
        return i;
    }

    void bytes(const uint8_t* p, size_t n) {
        size_t i = 0;
        while (i < n) {
            size_t k = gleiche(p + i, n - i);
            if (k > 0) {
                adler_lauf((uint32_t)vorher, k);
                lauf += k;
                i += k;
                continue;
            }
            lauf_schreiben();
            vorher = p[i++];
            literal(vorher);
            s1 += (uint32_t)vorher;
            if (s1 >= ADLER_MOD) s1 -= ADLER_MOD;
            s2 += s1;
            if (s2 >= ADLER_MOD) s2 -= ADLER_MOD;
        }
    }

    // The zlib stream: header, the one final block, the checksum.
    void anfang() {
        aus.setze(0x78, 8);
        aus.setze(0x01, 8);
        aus.setze(1, 1);  // final block
        aus.setze(1, 2);  // fixed codes
    }
    void schluss() {
        lauf_schreiben();
        aus.setze(t.ende.bits, t.ende.laenge);
        aus.byte_ende();
        uint32_t adler = (s2 << 16) | s1;
        for (int i = 24; i >= 0; i -= 8) aus.setze((adler >> i) & 0xFF, 8);
    }
};

void wort(std::vector<uint8_t>& d, uint32_t v) {
    for (int i = 24; i >= 0; i -= 8) d.push_back((uint8_t)(v >> i));
}

void chunk(std::vector<uint8_t>& datei, const char* typ, const uint8_t* inhalt, size_t n) {
    wort(datei, (uint32_t)n);
    size_t start = datei.size();
    datei.insert(datei.end(), typ, typ + 4);
    if (n > 0) datei.insert(datei.end(), inhalt, inhalt + n);
    wort(datei, (uint32_t)crc32(0L, datei.data() + start, (uInt)(datei.size() - start)));
}

// The whole file in memory, written with one call.
int bits_datei(const char* name, int32_t breite, int32_t hoehe, const uint8_t* daten, size_t schritt) {
    RLE_KODIERER k;
    k.aus.daten.reserve((size_t)1 << 17);
    k.anfang();
    const uint8_t filter = 0;
    size_t zeile = ((size_t)breite + 7) / 8;
    for (int32_t y = 0; y < hoehe; y++) {
        k.bytes(&filter, 1);
        k.bytes(daten + (size_t)y * schritt, zeile);
    }
    k.schluss();

    std::vector<uint8_t> datei = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> kopf;
    wort(kopf, (uint32_t)breite);
    wort(kopf, (uint32_t)hoehe);
    kopf.insert(kopf.end(), {1, 3, 0, 0, 0});  // 1 bit, palette, deflate, no filter, no interlace
    chunk(datei, "IHDR", kopf.data(), kopf.size());
    const uint8_t farben[6] = {255, 255, 255, 0, 0, 0};
    chunk(datei, "PLTE", farben, sizeof farben);
    const std::vector<uint8_t>& z = k.aus.daten;
    const size_t STUECK = (size_t)1 << 20;  // IDAT chunks of at most a megabyte
    for (size_t i = 0; i < z.size(); i += STUECK)
        chunk(datei, "IDAT", z.data() + i, z.size() - i < STUECK ? z.size() - i : STUECK);
    chunk(datei, "IEND", nullptr, 0);

    std::FILE* f = std::fopen(name, "wb");
    if (!f) return 0;
    int gut = std::fwrite(datei.data(), 1, datei.size(), f) == datei.size();
    if (std::fclose(f) != 0) gut = 0;
    if (!gut) std::remove(name);
    return gut;
}

}  // namespace

int write_png_bits(const char* datei, const SEITE* seite) {
    if (!seite || !seite->bitmap || seite->weite <= 0 || seite->hoehe <= 0) return 0;
    int32_t breite = seite->weite < 16 * seite->wweite ? seite->weite : 16 * seite->wweite;
    return bits_datei(datei, breite, seite->hoehe, seite->bitmap, (size_t)2 * seite->wweite);
}

int write_png_grey(const char* datei, const ANZEIGE_BILD& bild) {
    if (bild.breite <= 0 || bild.hoehe <= 0 || !bild.pixel) return 0;
    PNG_ZIEL z;
    int gut = oeffnen(z, datei);
    if (gut) gut = schreiben(z, bild.breite, bild.hoehe, 8, PNG_COLOR_TYPE_GRAY, bild.pixel,
                             (size_t)bild.zeile);
    return schliessen(z, datei, gut);
}

#else
#include "tools/page_image.h"

// Built without libpng: the option check refuses .png before this is reached.
int write_png_bits(const char*, const SEITE*) { return 0; }
int write_png_grey(const char*, const ANZEIGE_BILD&) { return 0; }
#endif
