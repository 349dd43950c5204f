// A PK file read as a font, and every glyph decoded and drawn: inside the
// page, across its four edges and outside it.
#include "core/dvi_doc.h"
#include "core/fnts.h"
#include "fuzz/fuzz_doc.h"
#include "engine/placement.h"
#include "tests/support/render_doc.h"

int fuzz_pk(const uint8_t* data, size_t size) {
    fuzz_einstellungen();
    RenderDoc r;
    fnts* f = r.font_datei(fuzz_datei(data, size, "fuzz.pk"), "fuzz");
    if (!f || !f->zeichen) return 0;
    r.waehle(f);
    const int32_t W = 96, H = 64;
    SEITE* s = r.seite(0, W, H);
    const int32_t orte[][2] = {{W / 2, H / 2}, {0, H / 2}, {W - 1, H / 2}, {W / 2, 0},
                               {W / 2, H - 1}, {-200, -200}, {W + 200, H + 200}};
    for (int64_t code = f->start; code < f->ende; ++code) {
        for (const auto& o : orte) {
            r.doc->i_cur_h = o[0];
            r.doc->i_cur_v = o[1];
            put_char(r.doc, (int32_t)code, 0, s);
        }
    }
    return 0;
}
