// A font library added from a file as the font search adds it, searched
// for a few names at a few magnifications and tolerances, its directory
// released and read again, and every font found read from its stretch of
// the library and its glyphs drawn.
#include <cstdint>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "engine/placement.h"
#include "fonts/flib.h"
#include "fonts/font_table.h"
#include "fonts/pk_font.h"
#include "fuzz/fuzz_doc.h"
#include "platform/platform.h"
#include "tests/support/render_doc.h"

namespace {

// Searches the library for each name and magnification; the fonts found
// are read and drawn.
void suchen(RenderDoc& r, SEITE* s) {
    const char* namen[] = {"cmr10", "CMR10", "cmr5.pk", "a", ""};
    const int32_t mags[] = {1000, 337, 0, -1000, 2147483647};
    for (const char* name : namen)
        for (int32_t mag : mags)
            for (int16_t tol : {(int16_t)50, (int16_t)32767}) {
                fnts probe;
                memset(&probe, 0, sizeof probe);
                strcpy(probe.datei, name);
                if (find_m_flib(r.doc, &probe, mag, tol, 0) != 1) continue;
                // Read as the font search leaves the record: the library's
                // name, the entry's offset and length.
                fnts f = probe;
                strcpy(f.name, "flibfont");
                f.size = 1000;
                f.at_size = f.de_size = 10 << 16;
                if (lese_font(r.doc, &f) == 1 && f.zeichen) {
                    r.doc->a_font = &f;
                    for (int64_t code = f.start; code < f.ende && code < f.start + 8; ++code) {
                        r.doc->i_cur_h = 20;
                        r.doc->i_cur_v = 40;
                        put_char(r.doc, (int32_t)code, 0, s);
                    }
                    r.doc->a_font = nullptr;
                }
                font_free(r.doc, &f);
            }
}

}  // namespace

int fuzz_flib(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    fuzz_einstellungen();
    std::string pfad = fuzz_datei(data, size, "fuzz.fli");
    RenderDoc r;
    SEITE* s = r.seite(0, 96, 64);
    if (open_m_flib(r.doc, pfad.c_str()) <= 0) return 0;
    suchen(r, s);
    // Released as memory reclamation releases it, and read again.
    plat_free(r.doc->flib[0]);
    r.doc->flib[0] = nullptr;
    if (flib_nachladen(r.doc, 0) == 1) suchen(r, s);
    return 0;
}
