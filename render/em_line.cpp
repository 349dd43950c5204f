// Straight lines of the emTeX graphics, set directly into a page bitmap:
// one-pixel lines without their end point, wide lines with round ends.
// Only columns 0 .. 16 * wweite - 2 receive ink (the drawing surface of
// the graphics is one column narrower than the bitmap), rows 0 .. hoehe-1.
//
// A wide line of width w covers the pixels whose centre lies within w/2
// of the segment. Coordinates are taken in half pixels: pixel (x, y) has
// its centre at (2x + 1, 2y + 1); a line of odd width runs through the
// centres of its end pixels, one of even width along their top-left
// corners, so that a horizontal line of width w covers exactly w rows.
#include "render/em_line.h"

#include "core/dvi_doc.h"
#include "render/bitmap.h"

namespace {

// Coordinates beyond this many pixels are cut to it: far outside any page
// (MAX_SEITE_PIXEL), and small enough for exact 64-bit products.
const int64_t GRENZE = int64_t(1) << 28;

int64_t klemmen(int64_t v) { return v < -GRENZE ? -GRENZE : v > GRENZE ? GRENZE : v; }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// floor(z / n) for n > 0.
int64_t unten(int64_t z, int64_t n) { return z >= 0 ? z / n : -((-z + n - 1) / n); }

struct FLAECHE {
    uint8_t* bits;
    int64_t zeile;  // bytes per row
    int64_t xmax;   // last column that takes ink
    int64_t hoehe;
    bool loeschen;  // a line in a light colour clears what it covers
};

FLAECHE flaeche(SEITE* s, bool loeschen) {
    return FLAECHE{s->bitmap, 2 * (int64_t)s->wweite, 16 * (int64_t)s->wweite - 2, s->hoehe, loeschen};
}

void punkt(const FLAECHE& f, int64_t x, int64_t y) {
    if (x < 0 || x > f.xmax || y < 0 || y >= f.hoehe) return;
    uint8_t m = (uint8_t)(0x80 >> (x % 8));
    if (f.loeschen)
        f.bits[y * f.zeile + x / 8] &= (uint8_t)~m;
    else
        f.bits[y * f.zeile + x / 8] |= m;
}

// Columns x0 .. x1 of row y, cut to the surface.
void spanne(const FLAECHE& f, int64_t y, int64_t x0, int64_t x1) {
    if (y < 0 || y >= f.hoehe) return;
    if (x0 < 0) x0 = 0;
    if (x1 > f.xmax) x1 = f.xmax;
    if (x1 >= x0) box_in_bitmap(f.bits, (int32_t)f.zeile, (int32_t)x0, (int32_t)y, (int32_t)(x1 - x0 + 1), 1, f.loeschen);
}

// One pixel per step along the major axis, rounded to the nearest pixel
// of the minor one; the end point itself is not set. Only the steps that
// fall on the surface are taken.
void duenn(const FLAECHE& f, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    int64_t dx = bx - ax, dy = by - ay;
    bool flach = abs64(dx) >= abs64(dy);
    int64_t n = flach ? abs64(dx) : abs64(dy);
    if (n == 0) return;
    int64_t a = flach ? ax : ay, s = (flach ? dx : dy) > 0 ? 1 : -1;
    int64_t neben = flach ? dy : dx, grenze = flach ? f.xmax : f.hoehe - 1;
    // Steps i with a + s * i in 0 .. grenze.
    int64_t von = s > 0 ? -a : a - grenze, bis = s > 0 ? grenze - a : a;
    if (von < 0) von = 0;
    if (bis > n - 1) bis = n - 1;
    for (int64_t i = von; i <= bis; ++i) {
        int64_t haupt = a + s * i;
        int64_t quer = (flach ? ay : ax) + unten(2 * i * neben + n, 2 * n);
        if (flach)
            punkt(f, haupt, quer);
        else
            punkt(f, quer, haupt);
    }
}

// a * b <= c * d for values below 2^63, through 128-bit products.
struct U128 {
    uint64_t hi, lo;
};

U128 mal(uint64_t a, uint64_t b) {
    uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    uint64_t mitte = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return U128{p11 + (p01 >> 32) + (p10 >> 32) + (mitte >> 32), (mitte << 32) | (p00 & 0xFFFFFFFFu)};
}

bool hoechstens(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
    U128 l = mal(a, b), r = mal(c, d);
    return l.hi < r.hi || (l.hi == r.hi && l.lo <= r.lo);
}

// A segment in half pixels and its radius.
struct BREIT {
    int64_t ax, ay, bx, by, dx, dy;
    uint64_t l2;  // squared length
    int64_t r;
};

// Is the centre of pixel (x, y) within the radius of the segment?
bool innen(const BREIT& b, int64_t x, int64_t y) {
    int64_t px = 2 * x + 1, py = 2 * y + 1;
    int64_t vx = px - b.ax, vy = py - b.ay;
    int64_t t = vx * b.dx + vy * b.dy;
    uint64_t r2 = (uint64_t)(b.r * b.r);
    if (t <= 0 || (uint64_t)t >= b.l2) {
        int64_t ex = t <= 0 ? vx : px - b.bx, ey = t <= 0 ? vy : py - b.by;
        uint64_t d2 = (uint64_t)(ex * ex) + (uint64_t)(ey * ey);
        return d2 <= r2;
    }
    uint64_t c = (uint64_t)abs64(vx * b.dy - vy * b.dx);
    return hoechstens(c, c, r2, b.l2);
}

// Where to begin the search in row y: the x of the segment's point
// nearest to the row's centre line, in half pixels.
int64_t saat_halb(const BREIT& b, int64_t y, int64_t* nenner) {
    int64_t py = 2 * y + 1;
    int64_t lo = b.ay < b.by ? b.ay : b.by, hi = b.ay < b.by ? b.by : b.ay;
    *nenner = 1;
    if (b.dy == 0 || py <= lo) return b.ay <= b.by ? b.ax : b.bx;
    if (py >= hi) return b.ay <= b.by ? b.bx : b.ax;
    // ax + (py - ay) * dx / dy, kept as a fraction with a positive denominator
    int64_t z = b.ax * b.dy + (py - b.ay) * b.dx, n = b.dy;
    if (n < 0) {
        z = -z;
        n = -n;
    }
    *nenner = n;
    return z;
}

// The border of the row's inside run between an inside and an outside
// column, found by halving: the last inside column.
int64_t rand_suchen(const BREIT& b, int64_t y, int64_t innen_x, int64_t aussen_x) {
    while (abs64(aussen_x - innen_x) > 1) {
        int64_t m = innen_x + (aussen_x - innen_x) / 2;
        if (innen(b, m, y))
            innen_x = m;
        else
            aussen_x = m;
    }
    return innen_x;
}

void breit(const FLAECHE& f, int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t w) {
    int64_t o = w & 1;
    BREIT b;
    b.ax = 2 * ax + o;
    b.ay = 2 * ay + o;
    b.bx = 2 * bx + o;
    b.by = 2 * by + o;
    b.dx = b.bx - b.ax;
    b.dy = b.by - b.ay;
    b.l2 = (uint64_t)(b.dx * b.dx) + (uint64_t)(b.dy * b.dy);
    b.r = w;
    int64_t lo = b.ay < b.by ? b.ay : b.by, hi = b.ay < b.by ? b.by : b.ay;
    // Rows whose centre line 2y + 1 lies within the radius of the segment.
    int64_t y0 = -unten(-(lo - w - 1), 2), y1 = unten(hi + w - 1, 2);
    if (y0 < 0) y0 = 0;
    if (y1 > f.hoehe - 1) y1 = f.hoehe - 1;
    int64_t weit = abs64(b.dx) / 2 + w + 2;  // no row reaches further from its seed
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t n;
        int64_t xs = saat_halb(b, y, &n);
        int64_t x = unten(xs - n, 2 * n);  // pixel centres 2x+1 and 2x+3 bracket xs
        if (!innen(b, x, y) && !innen(b, ++x, y)) continue;
        int64_t links = x - weit < -1 ? (x < -1 ? x - 1 : -1) : x - weit;
        int64_t rechts = x + weit > f.xmax + 1 ? (x > f.xmax + 1 ? x + 1 : f.xmax + 1) : x + weit;
        int64_t l = innen(b, links, y) ? links : rand_suchen(b, y, x, links);
        int64_t r = innen(b, rechts, y) ? rechts : rand_suchen(b, y, x, rechts);
        if (r >= 0 && l <= f.xmax) spanne(f, y, l, r);
    }
}

}  // namespace

void em_linie(SEITE* seite, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t breite, bool loeschen) {
    if (!seite || !seite->bitmap || seite->wweite <= 0 || seite->hoehe <= 0) return;
    FLAECHE f = flaeche(seite, loeschen);
    int64_t ax = klemmen(x0), ay = klemmen(y0), bx = klemmen(x1), by = klemmen(y1);
    if (breite <= 1)
        duenn(f, ax, ay, bx, by);
    else
        breit(f, ax, ay, bx, by, breite);
}
