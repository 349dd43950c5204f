// PNG files: grey images of the smaller zoom steps, through libpng.
#ifdef BW_HAVE_PNG
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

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
int schreiben(PNG_ZIEL& z, int32_t breite, int32_t hoehe, const uint8_t* daten, size_t schritt) {
    if (setjmp(png_jmpbuf(z.png))) return 0;
    png_init_io(z.png, z.f);
    png_set_IHDR(z.png, z.info, breite, hoehe, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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

}  // namespace

int write_png_grey(const char* datei, const ANZEIGE_BILD& bild) {
    if (bild.breite <= 0 || bild.hoehe <= 0 || !bild.pixel) return 0;
    PNG_ZIEL z;
    int gut = oeffnen(z, datei);
    if (gut) gut = schreiben(z, bild.breite, bild.hoehe, bild.pixel, (size_t)bild.zeile);
    return schliessen(z, datei, gut);
}

#else
#include "tools/page_image.h"

// Built without libpng: the option check refuses .png before this is reached.
int write_png_grey(const char*, const ANZEIGE_BILD&) { return 0; }
#endif
