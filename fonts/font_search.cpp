// Locating a font's data: font libraries first, then the size directories
// of the directory convention in force, then a virtual font, then the
// design size and finally the substitute font cmr10.
#include "fonts/font_search.h"

#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "fonts/failed_fonts.h"
#include "fonts/flib.h"
#include "fonts/font_maker.h"
#include "fonts/font_table.h"
#include "fonts/missing.h"
#include "fonts/tds_search.h"
#include "platform/platform.h"

namespace {

const int GROESSEN = 64;
const int32_t MAGSTEP_HALB = 1095;
const int32_t MAGSTEP_7 = 3583;

// Decimal value like atol (blanks, sign, digits), without overflow.
int32_t dezimal(const char* s) {
    while (*s == ' ' || *s == '\t') s++;
    int neg = 0;
    if (*s == '+' || *s == '-') neg = *s++ == '-';
    uint32_t v = 0;
    for (; *s >= '0' && *s <= '9'; ++s) v = v * 10 + (uint32_t)(*s - '0');
    return (int32_t)(neg ? 0u - v : v);
}

int16_t als_16bit(uint32_t v) { return (int16_t)(uint16_t)v; }

// Size of a size directory's name under the convention in force; only a
// size above 0 is recorded. (A value of 0 or less would end the size list
// early, and the second search path would then overwrite the sizes
// recorded after it.)
int16_t verzeichnis_groesse(const char* name) {
    size_t len = strlen(name);
    switch (VERSION) {
    case KRANICH_TEX: {
        // mag____1.095: 1 * 1000 + 95. A part missing from a short name is 0.
        const char* p = len > 4 ? name + 4 : name + len;
        while (*p == '_') p++;
        uint32_t ganz = (uint32_t)dezimal(p);
        uint32_t teil = len > 9 ? (uint32_t)dezimal(name + 9) : 0;
        return als_16bit(ganz * 1000u + teil);
    }
    case REIHER_TEX:  // font0300
        return als_16bit((uint32_t)(len > 4 ? dezimal(name + 4) : 0));
    case EM_TEX:  // 300dpi
        return als_16bit((uint32_t)dezimal(name));
    case DIRECT_TEX:  // 0300: exactly four digits
        if (len != 4) return 0;
        for (size_t i = 0; i < 4; ++i)
            if (name[i] < '0' || name[i] > '9') return 0;
        return als_16bit((uint32_t)dezimal(name));
    }
    return 0;
}

int exists(const char* pfad) { return Fattrib(pfad, 0, 0) == 1; }

// Path of the font file in size directory `groesse` below `pfad`;
// 0 when it does not fit 128 characters.
int pfad_bauen(char* ziel, const char* pfad, int32_t groesse, const char* datei) {
    int n;
    switch (VERSION) {
    case KRANICH_TEX:
        n = snprintf(ziel, 128, "%s\\mag____%li.%.3li\\%s.pk", pfad, (long)(groesse / 1000),
                     (long)(groesse % 1000), datei);
        break;
    case REIHER_TEX:
        n = snprintf(ziel, 128, "%s\\font%.4li\\%s.pk", pfad, (long)groesse, datei);
        break;
    case EM_TEX:
        n = snprintf(ziel, 128, "%s\\%lidpi\\%s.pk", pfad, (long)groesse, datei);
        break;
    default:
        n = snprintf(ziel, 128, "%s\\%.4li\\%s", pfad, (long)groesse, datei);
        break;
    }
    return n > 0 && n < 128;
}

int32_t abstand(int32_t a, int32_t b) {
    int64_t d = (int64_t)a - b;
    return (int32_t)(d < 0 ? (-d > INT32_MAX ? INT32_MAX : -d) : (d > INT32_MAX ? INT32_MAX : d));
}

// Tries `pfad` for the font at size `best`; on success datei is the path.
int versuche(const char* pfad, int32_t best, fnts* font) {
    char p[128];
    if (!pfad[0] || !pfad_bauen(p, pfad, best, font->datei) || !exists(p)) return 0;
    strcpy(font->datei, p);
    return 1;
}

// A virtual font "%s\%s.vf" below `pfad`.
int versuche_vf(const char* pfad, fnts* font) {
    char p[128];
    if (!pfad[0]) return 0;
    int n = snprintf(p, sizeof p, "%s\\%s.vf", pfad, font->datei);
    if (n <= 0 || n >= (int)sizeof p || !exists(p)) return 0;
    strcpy(font->datei, p);
    font->status.flib = 0;
    font->status.vf = 1;
    font->offset = 0;
    return 1;
}

// The font under its own name at magnification m: PK data, else a
// virtual font.
int am_ort(DVI_DOC* doc, int32_t m, fnts* font) {
    if (find_font_datei(doc, m, TOLERANZ, font)) return 1;
    if (VERSION == TDS_TEX) return tds_vfont(doc, font);
    return versuche_vf(doc->suchpfad1, font) || versuche_vf(doc->suchpfad2, font);
}

// The PK file of the font at magnification m; where failures are recorded
// for later runs, made when it is missing.
int gemacht_finden(DVI_DOC* doc, int32_t m, fnts* font) {
    if (find_font_datei(doc, m, TOLERANZ, font)) return 1;
    return vergeblich_aufgezeichnet() && mache_font(doc, font->datei, m) && find_font_datei(doc, m, TOLERANZ, font);
}

}  // namespace

int16_t read_mags(DVI_DOC* doc, const char* s_pfad) {
    // TDS roots have no size directories; their fonts are indexed apart.
    if (!s_pfad || !s_pfad[0] || VERSION == TDS_TEX) return 0;
    int n = 0;
    while (n < GROESSEN && doc->groessen[n] > 0) n++;
    PLAT_DIRENT e;
    PDIR d = plat_find_first(s_pfad, &e);
    if (!d) return 0;
    do {
        if (e.name[0] == '.') continue;
        if (!e.is_dir) {
            char name[128];
            int l = snprintf(name, sizeof name, "%s\\%s", s_pfad, e.name);
            if (l > 0 && l < (int)sizeof name) open_m_flib(doc, name);
            continue;
        }
        if (n >= GROESSEN) continue;
        int16_t g = verzeichnis_groesse(e.name);
        if (g > 0) doc->groessen[n++] = g;
    } while (plat_find_next(d, &e));
    plat_find_close(d);
    return 0;
}

int16_t find_font_datei(DVI_DOC* doc, int32_t mag, int16_t toleranz, fnts* font) {
    font->status.vf = 0;
    // A directory that memory reclamation released is read again.
    for (int16_t i = 0; i < doc->no_of_flib && i < FLIB_MAX; ++i)
        if (flib_nachladen(doc, i) && find_m_flib(doc, font, mag, toleranz, i)) return 1;

    if (VERSION == TDS_TEX) {
        font->status.flib = 0;
        font->offset = 0;
        return tds_font_datei(doc, mag, toleranz, font);
    }
    int32_t r, t;
    if (VERSION == KRANICH_TEX) {
        r = mag;
        t = toleranz;
    } else {
        r = (int32_t)((int64_t)doc->h_dpi * mag / 1000);
        t = (int32_t)((int64_t)doc->h_dpi * toleranz / 1000);
    }
    font->status.flib = 0;
    font->offset = 0;

    int32_t best = 0, bd = t;
    for (int i = 0; i < GROESSEN; ++i) {
        int32_t g = doc->groessen[i];
        if (abstand(g, r) < bd) {
            bd = abstand(g, r);
            best = g;
        }
    }
    if (best == 0) return 0;
    if (versuche(doc->suchpfad1, best, font)) return 1;
    if (versuche(doc->suchpfad2, best, font)) return 1;
    return 0;
}

int32_t font_benennen(fnts* font, int32_t mag) {
    int32_t m = (int32_t)(((uint32_t)mag + 1u) & 0x7FFEu);
    // Magstep 0.5 and magstep 7 are named by their usual roundings.
    if (m == MAGSTEP_HALB - 1) m = MAGSTEP_HALB;
    if (m == MAGSTEP_7 + 1) m = MAGSTEP_7;
    memset(font->name, 0, sizeof font->name);
    memcpy(font->name, font->datei, strnlen(font->datei, 9));
    font->size = (uint16_t)m;
    return m;
}

int16_t finde_font(DVI_DOC* doc, fnts* font, int32_t mag) {
    if (doc->groessen[0] <= 0) {
        read_mags(doc, doc->suchpfad1);
        read_mags(doc, doc->suchpfad2);
        if (doc->groessen[0] <= 0) doc->groessen[0] = 1;  // do not scan again
    }
    int32_t m = font_benennen(font, mag);
    if (am_ort(doc, m, font)) return 1;
    // Another program may have added fonts to the roots since they were read.
    if (VERSION == TDS_TEX && tds_neu_lesen(doc) && am_ort(doc, m, font)) return 1;
    if (mache_font(doc, font->datei, m)) {
        if (am_ort(doc, m, font)) return 1;
        mache_font_vergeblich(doc, font->datei, m);
    }

    add_to_miss(doc, doc->datei, font->datei, m);

    // Where failures are recorded, the substitutes are made as the font
    // would be: a run that has not yet made them takes the same one as a
    // later run that finds them.
    if (m != 1000 && gemacht_finden(doc, 1000, font)) return 0;

    font->chk_sum = 0;
    strcpy(font->datei, "cmr10");
    if (gemacht_finden(doc, m, font) || (m != 1000 && gemacht_finden(doc, 1000, font))) {
        // The protocol then says "(Ersatz für)" before the name asked for.
        font->name[FONT_ERSATZ] = '*';
        return 0;
    }

    Tos_Fatal(doc, m, 3208);
    return 1;
}
