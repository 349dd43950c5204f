// The keys of a figure special and the figure's size in pixels at the
// resolutions and magnifications a document may have; then the whole
// special on a page, its name looked up beside the document among files
// of every kind: a figure with a box and one without, a FIFO, a folder and
// a file whose name Ghostscript would take for a pipe. No Ghostscript is
// started (the setting names none that exists), but every file named is
// looked at, opened or refused as the viewer does it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/dvi_doc.h"
#include "fuzz/fuzz_doc.h"
#include "platform/platform.h"
#include "render/ps_figure.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/render_doc.h"

namespace {

// The folder of the document, made once per process; in the data model's
// form (backslashes).
const std::string& figur_ordner() {
    static std::string ordner;
    if (ordner.empty()) {
        std::string o = temp_dir() + "/psfig";
        std::error_code ec;
        std::filesystem::create_directories(o + "/ordner.eps", ec);
        std::string kreis = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 72\n0 0 moveto 72 72 lineto stroke\n";
        std::string ohne = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n";
        std::vector<uint8_t> a(kreis.begin(), kreis.end()), b(ohne.begin(), ohne.end());
        write_temp_file(a, "psfig/kreis.eps");
        write_temp_file(b, "psfig/ohnebox.eps");
        write_temp_file(a, "psfig/%pipe%true");
        write_temp_file(a, "psfig/ordner.eps/innen.eps");
        plat_fifo_anlegen((o + "/fifo.eps").c_str());
        for (char& c : o)
            if (c == '/') c = '\\';
        ordner = o;
    }
    return ordner;
}

}  // namespace

int fuzz_psfig(const uint8_t* data, size_t size) {
    std::vector<char> text = fuzz_text(data, size);
    PS_FIGUR f;
    if (!ps_figur_lesen(text.data(), &f)) return 0;
    DVI_DOC doc = {};
    for (int32_t dpi : {1, 101, 300, 2147483647})
        for (int32_t mag : {0, 1, 1000, 2147483647}) {
            doc.h_dpi = doc.v_dpi = dpi;
            doc.mag = mag;
            int32_t w, h;
            ps_figur_pixel(&doc, &f, &w, &h);
        }
    if (size > 200) return 0;
    fuzz_einstellungen();
    const std::string& ordner = figur_ordner();
    RenderDoc r;
    std::snprintf(r.doc->datei, sizeof r.doc->datei, "%s\\fuzz.dvi", ordner.c_str());
    SEITE* s = r.seite(0, 320, 200);
    std::string special = std::string(size > 0 && (data[0] & 1) ? "psfile=" : "PSfile=") + text.data();
    ps_figur_special(r.doc, s, special.c_str());
    ps_figuren_vergessen();
    return 0;
}
