// The grey image of a zoom step computed from the 1-bit page bitmap, and
// compared with the image bwrender wrote for that step.
//   grey_reference PAGE.pbm IMAGE.png ZOOM   -> exit 0 when equal
// The reference follows the viewer's rule for its display:
//  - step 1: the page itself, ink black (0) on white (255);
//  - steps 2 and 3: 2 x 2 blocks, aligned to the page's bottom row (a top
//    row left over is not shown); the block's pattern (upper left 8, upper
//    right 4, lower left 2, lower right 1) is white when empty, black when
//    full, grey 128 for the three-pixel patterns 7 and 14, else grey 160;
//  - steps 4 to 8: 4 x 4 blocks aligned the same way; with c1 ... c4 the
//    ink pixels of its rows from the bottom up, the palette index is
//    (2^c1 - 1) | (2^c2 - 1) | u(c3) | u(c4), u(c) = 2 (2^c - 1) for c < 4
//    and 15 for a full row; the same palette;
//  - the block image is then shrunk to the step's size: w / f columns and
//    (block rows x block size) / f rows; source pixel s of n goes to target
//    pixel s * m / n of m, and the lighter grey wins.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Bild {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // grey, or 1 = ink for the page
    unsigned char& at(int x, int y) { return px[(size_t)y * w + x]; }
};

bool lies_pbm(const char* name, Bild& b) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    bool ok = std::fscanf(f, "P4 %d %d", &b.w, &b.h) == 2 && std::fgetc(f) != EOF && b.w > 0 && b.h > 0 &&
              b.w < 100000 && b.h < 100000;
    if (ok) {
        size_t zeile = (size_t)(b.w + 7) / 8;
        std::vector<unsigned char> bytes(zeile * b.h);
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
        b.px.assign((size_t)b.w * b.h, 0);
        for (int y = 0; ok && y < b.h; y++)
            for (int x = 0; x < b.w; x++) b.at(x, y) = (bytes[y * zeile + x / 8] >> (7 - x % 8)) & 1;
    }
    std::fclose(f);
    return ok;
}

bool lies_png(const char* name, Bild& b) {
    png_image p;
    std::memset(&p, 0, sizeof p);
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, name)) return false;
    p.format = PNG_FORMAT_GRAY;
    b.w = (int)p.width;
    b.h = (int)p.height;
    b.px.resize(PNG_IMAGE_SIZE(p));
    if (!png_image_finish_read(&p, nullptr, b.px.data(), 0, nullptr)) {
        png_image_free(&p);
        return false;
    }
    return true;
}

unsigned char grau(int index) {
    if (index == 0) return 255;
    if (index == 15) return 0;
    if (index == 7 || index == 14) return 128;
    return 160;
}

int lauf(int c) { return (1 << c) - 1; }

// The block image at the two- or four-fold size.
Bild bloecke(Bild& seite, int k) {
    Bild b;
    b.w = seite.w / k;
    b.h = seite.h / k;
    b.px.assign((size_t)b.w * b.h, 255);
    int oben = seite.h - k * b.h;  // rows left over at the top
    for (int r = 0; r < b.h; r++)
        for (int c = 0; c < b.w; c++) {
            int y0 = oben + k * r, x0 = k * c;
            int index = 0;
            if (k == 2) {
                index = seite.at(x0, y0) * 8 + seite.at(x0 + 1, y0) * 4 + seite.at(x0, y0 + 1) * 2 +
                        seite.at(x0 + 1, y0 + 1);
            } else {
                int n[4];  // ink per row, from the bottom row up
                for (int j = 0; j < 4; j++) {
                    n[j] = 0;
                    for (int i = 0; i < 4; i++) n[j] += seite.at(x0 + i, y0 + 3 - j);
                }
                auto oben_lauf = [](int c) { return c == 4 ? 15 : 2 * lauf(c); };
                index = lauf(n[0]) | lauf(n[1]) | oben_lauf(n[2]) | oben_lauf(n[3]);
            }
            b.at(c, r) = grau(index);
        }
    return b;
}

Bild schrumpfe(Bild& q, int m_x, int m_y) {
    Bild z;
    z.w = m_x;
    z.h = m_y;
    z.px.assign((size_t)m_x * m_y, 0);
    for (int sy = 0; sy < q.h; sy++)
        for (int sx = 0; sx < q.w; sx++) {
            unsigned char& d = z.at((int)((long long)sx * m_x / q.w), (int)((long long)sy * m_y / q.h));
            if (q.at(sx, sy) > d) d = q.at(sx, sy);
        }
    return z;
}

Bild referenz(Bild& seite, int f) {
    if (f == 1) {
        Bild b = seite;
        for (unsigned char& v : b.px) v = v ? 0 : 255;
        return b;
    }
    int k = f < 4 ? 2 : 4;
    Bild b = bloecke(seite, k);
    return schrumpfe(b, seite.w / f, k * b.h / f);
}

}  // namespace

int main(int argc, char** argv) {
    int f = argc == 4 ? std::atoi(argv[3]) : 0;
    if (f < 1 || f > 8) {
        std::fprintf(stderr, "usage: grey_reference PAGE.pbm IMAGE.png ZOOM(1-8)\n");
        return 2;
    }
    Bild seite, bild;
    if (!lies_pbm(argv[1], seite)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    if (!lies_png(argv[2], bild)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 2;
    }
    Bild soll = referenz(seite, f);
    if (bild.w != soll.w || bild.h != soll.h) {
        std::printf("size %dx%d, expected %dx%d\n", bild.w, bild.h, soll.w, soll.h);
        return 1;
    }
    long falsch = 0, tinte = 0;
    int fx = -1, fy = -1;
    for (int y = 0; y < soll.h; y++)
        for (int x = 0; x < soll.w; x++) {
            tinte += soll.at(x, y) != 255;
            if (bild.at(x, y) != soll.at(x, y) && falsch++ == 0) fx = x, fy = y;
        }
    std::printf("%dx%d, %ld grey or black pixels, %ld differ", soll.w, soll.h, tinte, falsch);
    if (falsch) std::printf(" (first at %d,%d: %d, expected %d)", fx, fy, bild.at(fx, fy), soll.at(fx, fy));
    std::printf("\n");
    return falsch == 0 && tinte > 0 ? 0 : 1;
}
