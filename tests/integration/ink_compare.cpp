// Compares two page images by ink: a pixel darker than 50 % grey is ink.
// Counts the ink pixels of each image that have no ink of the other
// within one pixel (the two renderers round positions differently).
//   ink_compare OURS REF [LIMIT_PERMILLE [DIFF.png]]  -> exit 1 when over
//   the limit; DIFF.png then shows ink of OURS alone in red, of REF alone
//   in blue, common ink in black
//   ink_compare --size IMAGE               -> prints "W H"
//   ink_compare --within N OURS REF ...   -> ink of the other within N pixels

// Images are PBM (P4) or PNG of any colour type.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Tinte {
    int w = 0, h = 0;
    std::vector<unsigned char> ink;  // 1 = ink
};

bool read_pbm(const char* name, Tinte& t) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    bool ok = std::fscanf(f, "P4 %d %d", &t.w, &t.h) == 2 && std::fgetc(f) != EOF && t.w > 0 && t.h > 0 &&
              t.w < 100000 && t.h < 100000;
    if (ok) {
        size_t zeile = (size_t)(t.w + 7) / 8;
        std::vector<unsigned char> bytes(zeile * t.h);
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        t.ink.assign((size_t)t.w * t.h, 0);
        for (int y = 0; ok && y < t.h; y++)
            for (int x = 0; x < t.w; x++) t.ink[(size_t)y * t.w + x] = (bytes[y * zeile + x / 8] >> (7 - x % 8)) & 1;
    }
    std::fclose(f);
    return ok;
}

bool read_png(const char* name, Tinte& t) {
    png_image bild;
    std::memset(&bild, 0, sizeof bild);
    bild.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&bild, name)) return false;
    bild.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> grau(PNG_IMAGE_SIZE(bild));
    if (!png_image_finish_read(&bild, nullptr, grau.data(), 0, nullptr)) {
        png_image_free(&bild);
        return false;
    }
    t.w = (int)bild.width;
    t.h = (int)bild.height;
    t.ink.resize((size_t)t.w * t.h);
    for (size_t i = 0; i < t.ink.size(); i++) t.ink[i] = grau[i] < 128;
    return true;
}

bool read_image(const char* name, Tinte& t) {
    std::string n = name;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pbm") == 0) return read_pbm(name, t);
    return read_png(name, t);
}

// b's ink widened by one pixel in every direction (3 x 3), in two passes,
// on a grid of w x h pixels.
std::vector<unsigned char> widened(const Tinte& b, int w, int h) {
    std::vector<unsigned char> zeilen((size_t)w * h, 0), ergebnis((size_t)w * h, 0);
    int bw = b.w < w + 1 ? b.w : w + 1;
    for (int y = 0; y < h && y < b.h; y++) {
        const unsigned char* q = &b.ink[(size_t)y * b.w];
        unsigned char* z = &zeilen[(size_t)y * w];
        for (int x = 0; x < bw; x++) {
            if (!q[x]) continue;
            if (x > 0) z[x - 1] = 1;
            if (x < w) z[x] = 1;
            if (x + 1 < w) z[x + 1] = 1;
        }
    }
    for (int y = 0; y < h; y++) {
        unsigned char* e = &ergebnis[(size_t)y * w];
        for (int dy = -1; dy <= 1; dy++) {
            if (y + dy < 0 || y + dy >= h) continue;
            const unsigned char* z = &zeilen[(size_t)(y + dy) * w];
            for (int x = 0; x < w; x++) e[x] |= z[x];
        }
    }
    // b's row just below the grid still reaches the grid's last row.
    if (b.h > h && h > 0) {
        const unsigned char* q = &b.ink[(size_t)h * b.w];
        unsigned char* e = &ergebnis[(size_t)(h - 1) * w];
        for (int x = 0; x < bw; x++)
            if (q[x]) {
                if (x > 0) e[x - 1] = 1;
                if (x < w) e[x] = 1;
                if (x + 1 < w) e[x + 1] = 1;
            }
    }
    return ergebnis;
}

struct Rahmen {  // bounding box of the unmatched ink
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) {
        if (x < x0) x0 = x;
        if (y < y0) y0 = y;
        if (x > x1) x1 = x;
        if (y > y1) y1 = y;
    }
};

// Pixels from ink of b: 1 (and 2 with --within 2).
int weite = 1;

// Ink of a with no ink of b within `weite` pixels; marks them in `allein`.
long unmatched(const Tinte& a, const Tinte& b, long& ink, std::vector<unsigned char>& allein, Rahmen& r) {
    std::vector<unsigned char> nah = widened(b, a.w, a.h);
    for (int k = 1; k < weite; k++) {
        Tinte breiter;
        breiter.w = a.w, breiter.h = a.h, breiter.ink = nah;
        nah = widened(breiter, a.w, a.h);
    }
    allein.assign(a.ink.size(), 0);
    long n = 0;
    ink = 0;
    for (size_t i = 0; i < a.ink.size(); i++) {
        if (!a.ink[i]) continue;
        ink++;
        if (nah[i]) continue;
        n++;
        allein[i] = 1;
        r.add((int)(i % a.w), (int)(i / a.w));
    }
    return n;
}

void write_diff(const char* name, const Tinte& ours, const std::vector<unsigned char>& nur_ours, const Tinte& ref,
                const std::vector<unsigned char>& nur_ref) {
    int w = ours.w > ref.w ? ours.w : ref.w, h = ours.h > ref.h ? ours.h : ref.h;
    std::vector<unsigned char> rgb((size_t)w * h * 3, 255);
    auto setze = [&](const Tinte& t, const std::vector<unsigned char>& allein, int x, int y, bool rot) {
        size_t i = (size_t)y * t.w + x;
        if (!t.ink[i]) return;
        unsigned char* p = &rgb[((size_t)y * w + x) * 3];
        if (!allein[i]) {
            p[0] = p[1] = p[2] = 0;
        } else if (rot) {
            p[0] = 255, p[1] = 0, p[2] = 0;
        } else {
            p[0] = 0, p[1] = 0, p[2] = 255;
        }
    };
    for (int y = 0; y < ref.h; y++)
        for (int x = 0; x < ref.w; x++) setze(ref, nur_ref, x, y, false);
    for (int y = 0; y < ours.h; y++)
        for (int x = 0; x < ours.w; x++) setze(ours, nur_ours, x, y, true);
    png_image bild;
    std::memset(&bild, 0, sizeof bild);
    bild.version = PNG_IMAGE_VERSION;
    bild.width = (png_uint_32)w;
    bild.height = (png_uint_32)h;
    bild.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&bild, name, 0, rgb.data(), 0, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--within") == 0) {
        weite = std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 1;
        argv += 2;
        argc -= 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "--size") == 0) {
        Tinte t;
        if (!read_image(argv[2], t)) return 2;
        std::printf("%d %d\n", t.w, t.h);
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: ink_compare [--within N] OURS REF [LIMIT_PERMILLE] | --size IMAGE\n");
        return 2;
    }
    double grenze = argc > 3 ? std::atof(argv[3]) : 5.0;  // per mille of the reference's ink
    Tinte ours, ref;
    if (!read_image(argv[1], ours)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    if (!read_image(argv[2], ref)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    long ink_ours, ink_ref;
    std::vector<unsigned char> allein_ours, allein_ref;
    Rahmen r;
    long nur_ours = unmatched(ours, ref, ink_ours, allein_ours, r);
    long nur_ref = unmatched(ref, ours, ink_ref, allein_ref, r);
    double anteil = ink_ref > 0 ? 1000.0 * (nur_ours + nur_ref) / ink_ref : (nur_ours + nur_ref > 0 ? 1e9 : 0);
    bool gut = anteil < grenze;
    std::printf("%s ink=%ld ref_ink=%ld unmatched_ours=%ld unmatched_ref=%ld = %.3f%% %s", argv[1], ink_ours,
                ink_ref, nur_ours, nur_ref, anteil / 10, gut ? "ok" : "TOO MANY");
    if (r.x1 >= 0) std::printf(" (unmatched within x %d-%d, y %d-%d)", r.x0, r.x1, r.y0, r.y1);
    std::printf("\n");
    if (!gut && argc > 4) write_diff(argv[4], ours, allein_ours, ref, allein_ref);
    return gut ? 0 : 1;
}
