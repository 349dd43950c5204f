// emTeX graphics: the commands after "em:". Lines go straight into the
// page bitmap through our own rasteriser (em_line.cpp), the same in every
// build; the page's "surface" is the state of its drawing: made by the
// first drawing command, closed at the end of the page.
#include "render/emtex.h"

#include <cstring>

#include "config/paths.h"
#include "core/settings.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "render/colour.h"
#include "render/em_line.h"
#include "render/image.h"
#include "render/special_text.h"
#include "render/units.h"

namespace {

const int16_t MSG_ZUVIELE_PUNKTE = 3241;
const int32_t PUNKTE = 128;
const size_t NAME_GROESSE = 400;  // a special's name (< 256) behind a directory (< 128)

struct PUNKT {
    int32_t x, y;
};

int16_t kurz(int64_t v) { return (int16_t)(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v); }

PUNKT bezug(DVI_DOC* doc, int32_t x_offset, int32_t y_offset) {
    return PUNKT{(int32_t)((uint32_t)doc->i_cur_h - (uint32_t)x_offset),
                 (int32_t)((uint32_t)doc->i_cur_v - (uint32_t)y_offset)};
}

void linie(DVI_DOC* doc, SEITE* seite, PUNKT ziel, int32_t breite) {
    EM_GRAPH& g = doc->emtex;
    em_linie(seite, g.stift_x, g.stift_y, ziel.x, ziel.y, breite, papierfarbe(doc));
    g.stift_x = ziel.x;
    g.stift_y = ziel.y;
}

// message <text>: the title text for the page
void nachricht(DVI_DOC* doc, const char* text) {
    size_t n = std::strlen(text);
    char* kopie = (char*)plat_alloc(n + 1);
    if (!kopie) return;
    std::memcpy(kopie, text, n + 1);
    if (doc->kommentar) plat_free(doc->kommentar);
    doc->kommentar = kopie;
}

// graph <file>: an image at the reference point, top-left corner there.
// A name that does not exist is looked for in the graphics directory.
void grafik(DVI_DOC* doc, SEITE* seite, const char* text) {
    char name[NAME_GROESSE];
    std::strncpy(name, text, sizeof name - 1);
    name[sizeof name - 1] = 0;
    name_to_tos(name);
    if (GRAFIKEN[0] != 0 && Fattrib(name, 0, 0) < 0) {
        const char* strich = std::strrchr(doc->datei, '\\');
        bool neben_dvi = GRAFIKEN[0] == '.' && strich;
        const char* dir = neben_dvi ? doc->datei : GRAFIKEN;
        size_t dir_len = neben_dvi ? (size_t)(strich - doc->datei) : std::strlen(GRAFIKEN);
        const char* tail = std::strrchr(name, '\\');
        tail = tail ? tail + 1 : name;
        size_t tail_len = std::strlen(tail);
        char neu[NAME_GROESSE];
        if (dir_len + 1 + tail_len < sizeof neu) {
            std::memcpy(neu, dir, dir_len);
            neu[dir_len] = '\\';
            std::memcpy(neu + dir_len + 1, tail, tail_len + 1);
            std::memcpy(name, neu, sizeof name);
        }
    }
    set_img_datei(doc, seite, 1000, name, 0);
}

// line i[t],j[t][,width]: between two numbered points; the end types are
// read over and change nothing.
void punkt_linie(DVI_DOC* doc, SEITE* seite, const char* p) {
    int32_t i = dezimal(&p);
    while (*p == ' ') ++p;
    if (*p != ',' && *p != 0) ++p;  // end type of point i
    if (*p == ',') ++p;
    int32_t j = dezimal(&p);
    while (*p == ' ') ++p;
    if (*p != ',' && *p != 0) ++p;  // end type of point j
    int32_t breite = doc->emtex.width;
    if (*p != 0) breite = (int16_t)(uint16_t)(uint32_t)read_pixel(p + 1, doc->h_dpi) / 100;
    if (i < 0 || i >= PUNKTE || j < 0 || j >= PUNKTE) return;
    const int16_t* pk = doc->emtex.points;
    doc->emtex.stift_x = pk[2 * i];
    doc->emtex.stift_y = pk[2 * i + 1];
    linie(doc, seite, PUNKT{pk[2 * j], pk[2 * j + 1]}, breite);
}

// point n: point n is the reference point
void punkt_setzen(DVI_DOC* doc, const char* p, PUNKT ref) {
    int32_t n = dezimal(&p);
    if (n < 0 || n >= PUNKTE) {
        Warning(MSG_ZUVIELE_PUNKTE);
        return;
    }
    doc->emtex.points[2 * n] = kurz(ref.x);
    doc->emtex.points[2 * n + 1] = kurz(ref.y);
}

// The drawing commands, tested in this order; "linewidth" and "lineto"
// before "line", which they contain.
void zeichnen(DVI_DOC* doc, SEITE* seite, const char* cmd, PUNKT ref) {
    EM_GRAPH& g = doc->emtex;
    const char* k;
    if ((k = std::strstr(cmd, "moveto"))) {
        g.rx = g.stift_x = ref.x;
        g.ry = g.stift_y = ref.y;
    } else if ((k = std::strstr(cmd, "linewidth"))) {
        g.width = kurz(read_pixel(k + 9, doc->h_dpi) / 100);
    } else if ((k = std::strstr(cmd, "lineto"))) {
        g.rx = ref.x;
        g.ry = ref.y;
        linie(doc, seite, ref, g.width);
    } else if ((k = std::strstr(cmd, "line"))) {
        punkt_linie(doc, seite, k + 4);
    } else if ((k = std::strstr(cmd, "point"))) {
        punkt_setzen(doc, k + 5, ref);
    }
}

}  // namespace

void emtex_special(DVI_DOC* doc, SEITE* seite, int32_t x_offset, int32_t y_offset, const char* cmd) {
    const char* k;
    if ((k = std::strstr(cmd, "message"))) {
        nachricht(doc, text_ab(k, 8));
    } else if (std::strstr(cmd, "graph")) {
        grafik(doc, seite, text_ab(cmd, 6));
    } else {
        init_graph(doc, seite);
        zeichnen(doc, seite, cmd, bezug(doc, x_offset, y_offset));
    }
}

int init_graph(DVI_DOC* doc, SEITE* seite) {
    EM_GRAPH& g = doc->emtex;
    if (g.dc) return 1;
    g.dc = 1;
    g.bmp = seite;
    g.stift_x = g.stift_y = 0;
    protokoll_still();
    WriteLN(doc, "Special-Grafik initialisiert!");
    return 1;
}

void emtex_seitenende(DVI_DOC* doc) {
    doc->emtex.dc = 0;
    doc->emtex.bmp = nullptr;
}
