// The page bitmap as a PNG file with a two-colour palette (index 1 = ink,
// so the rows go out as the bitmap holds them).
#ifdef BW_HAVE_PNG
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dvi_doc.h"
#include "tools/page_image.h"

namespace {

// The page bitmap is written by its own encoder: general deflate spends
// nearly all its time on the long blank stretches of a page, which a run
// coder passes over a word at a time. One block with codes made for the
// page; literals and runs (matches at distance 1) only.
// The low 32 bits of v, lowest byte first.
inline void vier_bytes(uint8_t* d, uint64_t v) {
    d[0] = (uint8_t)v;
    d[1] = (uint8_t)(v >> 8);
    d[2] = (uint8_t)(v >> 16);
    d[3] = (uint8_t)(v >> 24);
}

struct BITS_AUS {
    std::vector<uint8_t> daten;  // the first `n` bytes are written
    size_t n = 0;
    uint64_t vorrat = 0;  // bits not yet written, lowest first
    int anzahl = 0;

    // Room for k more bytes.
    void platz(size_t k) {
        if (daten.size() - n < k) daten.resize(std::max(2 * daten.size(), n + k));
    }
    // k <= 32 bits; whole 32-bit words leave the store at once.
    void setze(uint32_t bits, int k) {
        platz(4);
        vorrat |= (uint64_t)bits << anzahl;
        anzahl += k;
        if (anzahl >= 32) {
            vier_bytes(daten.data() + n, vorrat);
            n += 4;
            vorrat >>= 32;
            anzahl -= 32;
        }
    }
    // The pieces of the symbols zs[0..n): piece and length by symbol. The
    // store is kept in locals, so that writing the bytes out does not make
    // the compiler reload it for every symbol.
    void folge(const uint16_t* zs, size_t zn, const uint32_t* stueck, const uint8_t* laenge) {
        platz(3 * zn + 8);  // at most 21 bits a symbol
        uint64_t v = vorrat;
        int a = anzahl;
        uint8_t* d = daten.data() + n;
        for (size_t i = 0; i < zn; i++) {
            v |= (uint64_t)stueck[zs[i]] << a;
            a += laenge[zs[i]];
            if (a >= 32) {
                vier_bytes(d, v);
                d += 4;
                v >>= 32;
                a -= 32;
            }
        }
        n = (size_t)(d - daten.data());
        vorrat = v;
        anzahl = a;
    }
    void byte_ende() {
        platz(8);
        for (; anzahl > 0; anzahl -= 8, vorrat >>= 8) daten[n++] = (uint8_t)vorrat;
        anzahl = 0;
    }
};

const int LIT_SYMBOLE = 286;  // literals, end of block, length codes
const int ENDE = 256;
const int MAX_BITS = 15;

// Length code i covers the run lengths from lauf_basis[i] on.
const int lauf_basis[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const int lauf_extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

// Length code index of each run length 3..258.
const uint8_t* lauf_index() {
    static const struct T {
        uint8_t i[259] = {};
        T() {
            for (int l = 3; l <= 258; l++) {
                int k = 28;
                while (lauf_basis[k] > l) k--;
                i[l] = (uint8_t)k;
            }
        }
    } t;
    return t.i;
}

uint32_t umgedreht(uint32_t code, int n) {
    uint32_t r = 0;
    for (int i = 0; i < n; i++, code >>= 1) r = (r << 1) | (code & 1);
    return r;
}

// Huffman code lengths of at most `grenze` bits for n symbols. Fewer than
// two symbols in use get a partner, so that every code is complete; a
// tree too deep is built again from flattened counts.
void code_laengen(const uint32_t* haeufig, int n, int grenze, uint8_t* laenge) {
    std::vector<uint64_t> h(haeufig, haeufig + n);
    int benutzt = 0;
    for (int s = 0; s < n; s++) benutzt += h[s] > 0;
    for (int s = 0; s < n && benutzt < 2; s++)
        if (h[s] == 0) h[s] = 1, benutzt++;
    for (;;) {
        // Two queues: the leaves by count, the inner nodes as they arise.
        std::vector<int> blatt;
        for (int s = 0; s < n; s++)
            if (h[s] > 0) blatt.push_back(s);
        std::stable_sort(blatt.begin(), blatt.end(), [&](int a, int b) { return h[a] < h[b]; });
        int m = (int)blatt.size();
        std::vector<uint64_t> gewicht(2 * m);
        std::vector<int> eltern(2 * m, -1);
        for (int i = 0; i < m; i++) gewicht[i] = h[blatt[i]];
        int b = 0, k = m, neu = m;
        auto kleinster = [&]() { return (b < m && (k >= neu || gewicht[b] <= gewicht[k])) ? b++ : k++; };
        while (neu < 2 * m - 1) {
            int x = kleinster(), y = kleinster();
            gewicht[neu] = gewicht[x] + gewicht[y];
            eltern[x] = eltern[y] = neu;
            neu++;
        }
        std::vector<int> tiefe(2 * m, 0);
        int tiefste = 0;
        for (int i = 2 * m - 3; i >= 0; i--) {
            tiefe[i] = tiefe[eltern[i]] + 1;
            if (i < m && tiefe[i] > tiefste) tiefste = tiefe[i];
        }
        if (tiefste <= grenze) {
            for (int s = 0; s < n; s++) laenge[s] = 0;
            for (int i = 0; i < m; i++) laenge[blatt[i]] = (uint8_t)tiefe[i];
            return;
        }
        for (int s = 0; s < n; s++)
            if (h[s] > 0) h[s] = (h[s] >> 1) | 1;
    }
}

// Canonical codes to the lengths, bit-reversed for writing.
void codes_von(const uint8_t* laenge, int n, uint32_t* code) {
    int anzahl[MAX_BITS + 1] = {};
    for (int s = 0; s < n; s++) anzahl[laenge[s]]++;
    anzahl[0] = 0;
    uint32_t naechster[MAX_BITS + 2] = {};
    for (int b = 1; b <= MAX_BITS; b++) naechster[b + 1] = (naechster[b] + (uint32_t)anzahl[b]) << 1;
    for (int s = 0; s < n; s++)
        if (laenge[s]) code[s] = umgedreht(naechster[laenge[s]]++, laenge[s]);
}

const uint32_t ADLER_MOD = 65521;

struct RLE_KODIERER {
    // 0..255 a literal, 256 + l a run of length l; the first `zn` are used.
    std::vector<uint16_t> zeichen;
    size_t zn = 0;
    uint32_t roh[256 + 259] = {};   // how often each of them occurs
    int vorher = -1;                // the last byte, or -1 at the start
    uint64_t lauf = 0;              // repetitions of it not yet recorded
    uint32_t s1 = 1, s2 = 0;

    // Room for k more symbols.
    void platz(size_t k) {
        if (zeichen.size() - zn < k) zeichen.resize(std::max(2 * zeichen.size(), zn + k));
    }

    // The run ends: into the checksum at once, as symbols of at most 258.
    void lauf_schreiben() {
        if (lauf == 0) return;
        adler_lauf((uint32_t)vorher, lauf);
        platz((size_t)(lauf / 258) + 3);
        uint16_t* z = zeichen.data();
        while (lauf >= 3) {
            uint32_t l = lauf < 258 ? (uint32_t)lauf : 258;
            z[zn++] = (uint16_t)(256 + l);
            roh[256 + l]++;
            lauf -= l;
        }
        for (; lauf > 0; lauf--) {
            z[zn++] = (uint16_t)vorher;
            roh[vorher]++;
        }
    }

    // The checksum over n copies of byte v in one step: s2 grows by
    // n s1 + v n(n+1)/2. The product is taken modulo 2 ADLER_MOD, where
    // it stays even, so that halving it gives the triangle number modulo
    // ADLER_MOD.
    void adler_lauf(uint32_t v, uint64_t n) {
        uint64_t m = n % ADLER_MOD;
        if (v == 0) {  // the blank stretches: s1 stays
            s2 = (uint32_t)((s2 + m * s1) % ADLER_MOD);
            return;
        }
        uint64_t a = n % (2 * ADLER_MOD), b = (n + 1) % (2 * ADLER_MOD);
        uint64_t dreieck = a * b / 2 % ADLER_MOD;
        s2 = (uint32_t)((s2 + m * s1 + v * dreieck) % ADLER_MOD);
        s1 = (uint32_t)((s1 + m * v) % ADLER_MOD);
    }

    // Bytes from p equal to the last byte, at most n.
    size_t gleiche(const uint8_t* p, size_t n) const {
        size_t i = 0;
        if (vorher == 0) {
            for (uint64_t w[8]; i + 64 <= n; i += 64) {
                std::memcpy(w, p + i, 64);
                if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) != 0) break;
            }
            for (uint64_t w; i + 8 <= n; i += 8) {
                std::memcpy(&w, p + i, 8);
                if (w != 0) break;
            }
        }
        while (i < n && p[i] == vorher) i++;
        return i;
    }

    // Literals, counted and summed. Up to ADLER_STUECK bytes the sums
    // cannot overflow 32 bits, so they are reduced once a piece.
    static const size_t ADLER_STUECK = 5552;
    void literale(const uint8_t* p, size_t n) {
        platz(n);
        uint16_t* z = zeichen.data() + zn;
        zn += n;
        while (n > 0) {
            size_t k = n < ADLER_STUECK ? n : ADLER_STUECK;
            uint32_t a = s1, b = s2;
            for (size_t j = 0; j < k; j++) {
                z[j] = p[j];
                roh[p[j]]++;
                a += p[j];
                b += a;
            }
            s1 = a % ADLER_MOD;
            s2 = b % ADLER_MOD;
            z += k;
            p += k;
            n -= k;
        }
    }

    void bytes(const uint8_t* p, size_t n) {
        size_t i = 0;
        while (i < n) {
            size_t k = gleiche(p + i, n - i);
            if (k > 0) {
                lauf += k;
                i += k;
                if (i == n) break;
            }
            if (lauf > 0) lauf_schreiben();
            // Literals up to the next byte that repeats its predecessor.
            size_t start = i;
            do i++;
            while (i < n && p[i] != p[i - 1]);
            literale(p + start, i - start);
            vorher = p[i - 1];
        }
    }

    // The zlib stream: the header, blocks of the symbols gathered so far,
    // after the last one the checksum.
    static void anfang(BITS_AUS& aus) {
        aus.setze(0x78, 8);
        aus.setze(0x01, 8);
    }
    void block(BITS_AUS& aus, bool letzter) {
        lauf_schreiben();
        platz(1);
        zeichen[zn++] = ENDE;
        aus.setze(letzter ? 1 : 0, 1);
        aus.setze(2, 2);  // codes of its own
        const uint8_t* li = lauf_index();
        uint32_t haeufig[LIT_SYMBOLE] = {};
        for (int z = 0; z < ENDE; z++) haeufig[z] = roh[z];
        haeufig[ENDE] = 1;
        for (int l = 3; l <= 258; l++) haeufig[257 + li[l]] += roh[256 + l];
        std::memset(roh, 0, sizeof roh);
        const uint16_t* zs = zeichen.data();
        uint8_t laenge[LIT_SYMBOLE];
        uint32_t code[LIT_SYMBOLE] = {};
        code_laengen(haeufig, LIT_SYMBOLE, MAX_BITS, laenge);
        codes_von(laenge, LIT_SYMBOLE, code);
        kopf(aus, laenge);
        // Each symbol with its extra bits and, after a length, the one-bit
        // distance code 0 (distance 1) as one piece: at most 15 + 5 + 1 bits.
        uint32_t stueck[259 + 256];
        uint8_t stueck_laenge[259 + 256];
        for (int z = 0; z <= ENDE; z++) {
            stueck[z] = code[z];
            stueck_laenge[z] = laenge[z];
        }
        for (int l = 3; l <= 258; l++) {
            int i = li[l], s = 257 + i;
            stueck[256 + l] = code[s] | (uint32_t)(l - lauf_basis[i]) << laenge[s];
            stueck_laenge[256 + l] = (uint8_t)(laenge[s] + lauf_extra[i] + 1);
        }
        aus.folge(zs, zn, stueck, stueck_laenge);
        zn = 0;
        if (!letzter) return;
        aus.byte_ende();
        uint32_t adler = (s2 << 16) | s1;
        for (int i = 24; i >= 0; i -= 8) aus.setze((adler >> i) & 0xFF, 8);
    }

    // The block's code description: the literal/length code lengths and
    // two distance codes of one bit (only the first is used), run-length
    // coded with a code of their own.
    static void kopf(BITS_AUS& aus, const uint8_t* laenge) {
        int n_lit = LIT_SYMBOLE;
        while (n_lit > 257 && laenge[n_lit - 1] == 0) n_lit--;
        std::vector<uint8_t> folge(laenge, laenge + n_lit);
        folge.push_back(1);
        folge.push_back(1);
        // Pieces: a length 0..15, or 16 (repeat the last 3-6 times),
        // 17 (3-10 zeros), 18 (11-138 zeros) with its extra value.
        struct STUECK { uint8_t sym, extra; };
        std::vector<STUECK> stuecke;
        for (size_t i = 0; i < folge.size();) {
            uint8_t v = folge[i];
            size_t r = 1;
            while (i + r < folge.size() && folge[i + r] == v) r++;
            size_t rest = r;
            if (v == 0) {
                while (rest >= 11) {
                    size_t k = rest < 138 ? rest : 138;
                    stuecke.push_back({18, (uint8_t)(k - 11)});
                    rest -= k;
                }
                if (rest >= 3) {
                    stuecke.push_back({17, (uint8_t)(rest - 3)});
                    rest = 0;
                }
            } else {
                stuecke.push_back({v, 0});
                rest--;
                while (rest >= 3) {
                    size_t k = rest < 6 ? rest : 6;
                    stuecke.push_back({16, (uint8_t)(k - 3)});
                    rest -= k;
                }
            }
            for (; rest > 0; rest--) stuecke.push_back({v, 0});
            i += r;
        }
        uint32_t haeufig[19] = {};
        for (const STUECK& s : stuecke) haeufig[s.sym]++;
        uint8_t cl[19];
        uint32_t cc[19] = {};
        code_laengen(haeufig, 19, 7, cl);
        codes_von(cl, 19, cc);
        static const uint8_t reihe[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        int n_cl = 19;
        while (n_cl > 4 && cl[reihe[n_cl - 1]] == 0) n_cl--;
        aus.setze((uint32_t)(n_lit - 257), 5);
        aus.setze(1, 5);  // two distance codes
        aus.setze((uint32_t)(n_cl - 4), 4);
        for (int i = 0; i < n_cl; i++) aus.setze(cl[reihe[i]], 3);
        static const int extra_bits[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
        for (const STUECK& s : stuecke) {
            aus.setze(cc[s.sym], cl[s.sym]);
            if (extra_bits[s.sym]) aus.setze(s.extra, extra_bits[s.sym]);
        }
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

// Whole bytes of the stream so far as one IDAT chunk.
void idat(std::vector<uint8_t>& datei, BITS_AUS& aus) {
    chunk(datei, "IDAT", aus.daten.data(), aus.n);
    aus.n = 0;
}

int schreibe(std::FILE* f, std::vector<uint8_t>& datei) {
    int gut = std::fwrite(datei.data(), 1, datei.size(), f) == datei.size();
    datei.clear();
    return gut;
}

// Blocks of at most a million symbols keep the memory small for any page;
// a run goes on across blocks at distance 1.
const size_t BLOCK_ZEICHEN = (size_t)1 << 20;

int bits_datei(const char* name, int32_t breite, int32_t hoehe, const uint8_t* daten, size_t schritt) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return 0;
    std::vector<uint8_t> datei = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> kopf;
    wort(kopf, (uint32_t)breite);
    wort(kopf, (uint32_t)hoehe);
    kopf.insert(kopf.end(), {1, 3, 0, 0, 0});  // 1 bit, palette, deflate, no filter, no interlace
    chunk(datei, "IHDR", kopf.data(), kopf.size());
    const uint8_t farben[6] = {255, 255, 255, 0, 0, 0};
    chunk(datei, "PLTE", farben, sizeof farben);

    RLE_KODIERER k;
    k.zeichen.resize((size_t)1 << 17);
    BITS_AUS aus;
    aus.daten.resize((size_t)1 << 16);
    RLE_KODIERER::anfang(aus);
    const uint8_t filter = 0;
    size_t zeile = ((size_t)breite + 7) / 8;
    int gut = 1;
    for (int32_t y = 0; y < hoehe && gut; y++) {
        k.bytes(&filter, 1);
        k.bytes(daten + (size_t)y * schritt, zeile);
        if (k.zn >= BLOCK_ZEICHEN && y + 1 < hoehe) {
            k.block(aus, false);
            idat(datei, aus);
            gut = schreibe(f, datei);
        }
    }
    k.block(aus, true);
    idat(datei, aus);
    chunk(datei, "IEND", nullptr, 0);
    if (gut) gut = schreibe(f, datei);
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

#else
#include "tools/page_image.h"

// Built without libpng: the option check refuses .png before this is reached.
int write_png_bits(const char*, const SEITE*) { return 0; }
#endif
