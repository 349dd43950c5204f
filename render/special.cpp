// Special commands: source-line markers, the drift and graphic specials of
// Kranich-TeX, PasTeX and CS! images, emTeX graphics, and of the dvips
// family colour, PostScript figures, the paper size, the PostScript
// pictures and the PostScript specials that draw nothing. The first rule that matches decides; what none
// takes, or what belongs to a family switched off, is logged in its
// lower-case form.
#include "render/special.h"

#include <cstring>

#include "config/paths.h"
#include "core/settings.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "render/colour.h"
#include "render/emtex.h"
#include "render/image.h"
#include "render/ps_family.h"
#include "render/ps_figure.h"
#include "render/ps_page.h"
#include "render/special_text.h"
#include "render/units.h"

namespace {

const int32_t SPECIAL_PUFFER = 256;  // the caller's buffer
const size_t PFAD = 128;             // names built by pfad_convert

// ASCII letters only: the text's other bytes stay as written.
char klein(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool beginnt(const char* text, const char* wort) { return std::strncmp(text, wort, std::strlen(wort)) == 0; }

char* kopie_von(const char* text) {
    size_t n = std::strlen(text);
    char* k = (char*)plat_alloc(n + 1);
    if (k) std::memcpy(k, text, n + 1);
    return k;
}

// src: <line> ... <file>: the first marker of a page is kept.
void quellzeile(DVI_DOC* doc, SEITE* seite, const char* str, const char* kopie) {
    if (seite->src_special) {
        WriteLN(doc, kopie);
        return;
    }
    const char* p = text_ab(kopie, 4);
    seite->src_zeile = dezimal(&p);
    const char* blank = std::strrchr(str, ' ');
    if (blank) seite->src_special = kopie_von(blank + 1);
}

// TeX's own form, src:<line>[ ]<file>, with the line right after the
// colon: the first marker of a page is kept, the file is what follows
// the digits.
bool tex_quellzeile(DVI_DOC* doc, SEITE* seite, const char* str, const char* kopie) {
    if (!beginnt(kopie, "src:") || kopie[4] < '0' || kopie[4] > '9') return false;
    if (seite->src_special) {
        WriteLN(doc, kopie);
        return true;
    }
    const char* p = str + 4;
    seite->src_zeile = dezimal(&p);
    while (*p == ' ') ++p;
    seite->src_special = kopie_von(p);
    return true;
}

// The path of a graphics file (pfad_convert changes its source, so it
// works on a copy of the name).
void bild_pfad(DVI_DOC* doc, const char* name, const char* ext, char* pfad) {
    char quelle[SPECIAL_PUFFER];
    std::strncpy(quelle, name, sizeof quelle - 1);
    quelle[sizeof quelle - 1] = 0;
    pfad_convert(pfad, quelle, GRAFIKEN, doc->datei, ext);
}

void bild_laden(DVI_DOC* doc, SEITE* seite, const char* name, const char* ext, int32_t scaled, int16_t hochsetzen) {
    char pfad[PFAD];
    bild_pfad(doc, name, ext, pfad);
    set_img_datei(doc, seite, scaled, pfad, hochsetzen);
}

// graphic?<typ><sep><name>: the type in the three characters from 8 on,
// the name from 12 on; images of a type beginning with i at the
// document's magnification, bottom-left corner at the reference point.
void grafik(DVI_DOC* doc, SEITE* seite, const char* str) {
    char ext[5] = ".";
    std::strncat(ext, text_ab(str, 8), 3);
    char pfad[PFAD];
    bild_pfad(doc, text_ab(str, 12), ext, pfad);
    if (ext[1] == 'i')
        set_img_datei(doc, seite, doc->mag, pfad, 1);
    else
        read_metafile(doc, pfad, doc->mag);
}

// imgfile=<name>[ ...]: a ";" as the name's second character stands for
// the drive's ":".
void pastex(DVI_DOC* doc, SEITE* seite, const char* str) {
    char name[SPECIAL_PUFFER];
    std::strncpy(name, text_ab(str, 8), sizeof name - 1);
    name[sizeof name - 1] = 0;
    char* blank = std::strchr(name, ' ');
    if (blank) *blank = 0;
    if (name[0] != 0 && name[1] == ';') name[1] = ':';
    bild_laden(doc, seite, name, ".img", 1000, 0);
}

// The Kranich-TeX rules; false when none matches.
bool kranich(DVI_DOC* doc, SEITE* seite, const char* str, const char* kopie) {
    if (beginnt(kopie, "reset_synchronize")) {
        doc->status.sync = 0;
    } else if (beginnt(kopie, "synchronize")) {
        doc->status.sync = 1;
    } else if (beginnt(kopie, "reset_max_drift")) {
        doc->max_drift = 2;
    } else if (beginnt(kopie, "max_drift")) {
        const char* p = kopie + 9;
        doc->max_drift = dezimal(&p);
    } else if (beginnt(kopie, "graphic")) {
        grafik(doc, seite, str);
    } else {
        return false;
    }
    return true;
}

}  // namespace

void do_special(DVI_DOC* doc, SEITE* seite, int32_t len, char* str) {
    if (len < 0) len = 0;
    if (len > SPECIAL_PUFFER - 1) len = SPECIAL_PUFFER - 1;
    str[len] = 0;
    char kopie[SPECIAL_PUFFER];
    for (int32_t i = 0; i <= len; ++i) kopie[i] = klein(str[i]);
    if (std::strstr(kopie, "src: ")) {
        quellzeile(doc, seite, str, kopie);
    } else if (tex_quellzeile(doc, seite, str, kopie)) {
    } else if (KRANICH_SPEC && kranich(doc, seite, str, kopie)) {
    } else if (PASTEX_SPEC && beginnt(str, "imgfile=")) {
        pastex(doc, seite, str);
    } else if (EMTEX_SPEC && beginnt(str, "em:")) {
        emtex_special(doc, seite, seite->x, seite->y, str + 3);
    } else if (CSG_SPEC && beginnt(str, "CS!")) {
        CS_special(doc, seite, str + 3);
    } else if (FARB_SPEC && farb_special(doc, seite, str)) {
        if (PS_BILDER) ps_seite_farbe(str);
    } else if (PSFIG_SPEC && ps_figur_special(doc, seite, str)) {
    } else if (beginnt(str, "papersize=")) {
        // read when the document is opened (page geometry)
    } else if (PS_BILDER && ps_seite_special(doc, str, (uint32_t)len)) {
    } else if (beginnt(str, "html:")) {
        // hypertex anchors: read with the page's text (text/links.cpp)
    } else if (PS_SPEC && ps_familie(str, (uint32_t)len)) {
        ps_uebergangen(doc);
    } else {
        Message(doc, kopie);
        WriteLN(doc, " ist mir unbekanntes Special!");
    }
}

// G <factor> <name>: the image at factor times the document's
// magnification.
void CS_special(DVI_DOC* doc, SEITE* seite, const char* cmd) {
    if ((cmd[0] != 'G' && cmd[0] != 'g') || cmd[1] != ' ') return;
    int64_t f = read_pixel(cmd + 2, 0) / 10;
    const char* name = text_ab(cmd, 3);
    while (*name != 0 && *name != ' ') ++name;
    while (*name == ' ') ++name;
    int64_t scaled = (int64_t)doc->mag * f / 1000;
    if (scaled > INT32_MAX) scaled = INT32_MAX;
    if (scaled < INT32_MIN) scaled = INT32_MIN;
    bild_laden(doc, seite, name, ".img", (int32_t)scaled, 0);
}

int16_t read_metafile(DVI_DOC* doc, const char* fname, int32_t mag) {
    WriteLN(doc, "Kann keine TOS-Metafiles lesen!");
    return 0;
}
