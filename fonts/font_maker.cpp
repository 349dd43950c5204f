// The font maker. Its command line comes from a setting, but the font's
// name comes from the DVI file: it is passed on only when it is a plain
// font name, and always as one argument of its own, with no shell between.
#include "fonts/font_maker.h"

#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "fonts/failed_fonts.h"
#include "fonts/tds_index.h"
#include "platform/platform.h"

namespace {

const int32_t NORMALE_WARTEZEIT = 120000;  // METAFONT at a high resolution takes seconds
int32_t wartezeit = NORMALE_WARTEZEIT;

// Modes by the resolution they are made for, as the TeX distributions
// choose them when only the resolution is known.
struct MODUS {
    const char* name;
    int32_t dpi;
};
const MODUS MODI[] = {{"sun", 85},       {"nextscrn", 100}, {"toshiba", 180}, {"cx", 300},
                      {"epstylus", 360}, {"nexthi", 400},   {"ljfour", 600},  {"epscszz", 720},
                      {"ultre", 1200},   {"linoone", 1270}};
const MODUS ERSATZ_MODUS = {"cx", 300};

// Fonts tried so far in this process; beyond the list's end no further
// font is made.
struct VERSUCH {
    char name[64];
    char modus[32];
    int32_t dpi;
};
const int VERSUCHE = 256;
VERSUCH versuche[VERSUCHE];
int versucht;

const int ARGUMENTE = 32;
const int ARGUMENT = 256;

bool ist_buchstabe_oder_ziffer(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The device name of the document: for TDS roots the last part of its
// search path (the mode directory), else the setting.
void geraet(const DVI_DOC* doc, char* ziel, size_t groesse) {
    const char* g = TREIBER_NAME;
    if (VERSION == TDS_TEX) {
        const char* s = strrchr(doc->suchpfad1, '\\');
        g = s ? s + 1 : "";
    }
    snprintf(ziel, groesse, "%s", g);
}

// 1 when it is new; then it is recorded.
int neu_versucht(const char* name, const MAKER_WERTE* w) {
    for (int i = 0; i < versucht; i++)
        if (versuche[i].dpi == w->dpi && strcmp(versuche[i].name, name) == 0 &&
            strcmp(versuche[i].modus, w->modus) == 0)
            return 0;
    if (versucht == VERSUCHE) return 0;
    VERSUCH& v = versuche[versucht++];
    snprintf(v.name, sizeof v.name, "%s", name);
    snprintf(v.modus, sizeof v.modus, "%s", w->modus);
    v.dpi = w->dpi;
    return 1;
}

// Splits the maker line at blanks ("..." keeps blanks together) and fills
// in each argument. Result: the number of arguments, -1 when one is too long.
int argumente(const MAKER_WERTE* w, const char* name, char (*arg)[ARGUMENT], const char** argv) {
    int n = 0;
    const char* p = FONT_MAKER;
    for (;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p || n == ARGUMENTE) break;
        char roh[ARGUMENT];
        size_t l = 0;
        bool in_anf = false;
        for (; *p && (in_anf || (*p != ' ' && *p != '\t')); p++) {
            if (*p == '"') {
                in_anf = !in_anf;
                continue;
            }
            if (l + 1 >= sizeof roh) return -1;
            roh[l++] = *p;
        }
        roh[l] = 0;
        if (!maker_zeile(roh, w, name, arg[n], ARGUMENT)) return -1;
        argv[n] = arg[n];
        n++;
    }
    argv[n] = nullptr;
    return n;
}

void melde(DVI_DOC* doc, const char* was, const char* name, const MAKER_WERTE* w) {
    char text[128];
    snprintf(text, sizeof text, "%s %d dpi", name, (int)w->dpi);
    Message(doc, was);
    WriteLN(doc, text);
}

}  // namespace

int schlichter_fontname(const char* name) {
    if (!name || !ist_buchstabe_oder_ziffer(name[0])) return 0;
    size_t n = 0;
    for (; name[n]; n++)
        if (!ist_buchstabe_oder_ziffer(name[n]) && name[n] != '-' && name[n] != '_') return 0;
    return n < 64 ? 1 : 0;
}

void maker_werte(const DVI_DOC* doc, int32_t m, MAKER_WERTE* w) {
    memset(w, 0, sizeof *w);
    int32_t h_dpi = doc->h_dpi > 0 ? doc->h_dpi : 1;
    char g[sizeof w->modus];
    geraet(doc, g, sizeof g);
    const MODUS* bekannt = nullptr;
    for (const MODUS& mo : MODI)
        if (g[0] ? strcmp(mo.name, g) == 0 : mo.dpi == h_dpi) bekannt = &mo;
    if (!g[0] && !bekannt) bekannt = &ERSATZ_MODUS;
    snprintf(w->modus, sizeof w->modus, "%s", bekannt ? bekannt->name : g);
    w->bdpi = bekannt ? bekannt->dpi : h_dpi;
    int64_t dpi = ((int64_t)h_dpi * m + 500) / 1000;
    w->dpi = dpi > 0 && dpi < 100000 ? (int32_t)dpi : 1;
    snprintf(w->mag, sizeof w->mag, "%ld+%ld/%ld", (long)(w->dpi / w->bdpi), (long)(w->dpi % w->bdpi),
             (long)w->bdpi);
}

int maker_zeile(const char* vorlage, const MAKER_WERTE* w, const char* name, char* ziel, int groesse) {
    int n = 0;
    for (const char* p = vorlage; *p; p++) {
        char zahl[16];
        const char* teil = nullptr;
        char eins[2] = {*p, 0};
        if (*p == '%' && p[1]) {
            switch (*++p) {
                case 'm': teil = w->modus; break;
                case 'b': snprintf(zahl, sizeof zahl, "%ld", (long)w->bdpi); teil = zahl; break;
                case 'g': teil = w->mag; break;
                case 'd': snprintf(zahl, sizeof zahl, "%ld", (long)w->dpi); teil = zahl; break;
                case 'n': teil = name; break;
                case '%': teil = "%"; break;
                default: p--; break;  // not a placeholder: the "%" stays
            }
        }
        if (!teil) teil = eins;
        size_t l = strlen(teil);
        if (n + (int)l >= groesse) return 0;
        memcpy(ziel + n, teil, l);
        n += (int)l;
    }
    ziel[n] = 0;
    return 1;
}

int mktexpk_zeile(const DVI_DOC* doc, const char* name, int32_t m, char* ziel, int groesse) {
    MAKER_WERTE w;
    maker_werte(doc, m, &w);
    return maker_zeile("mktexpk --mfmode %m --bdpi %b --mag %g --dpi %d %n", &w, name, ziel, groesse);
}

int16_t mache_font(DVI_DOC* doc, const char* name, int32_t m) {
    if (!FONT_MAKER[0]) return 0;
    MAKER_WERTE w;
    maker_werte(doc, m, &w);
    if (!schlichter_fontname(name)) {
        Message(doc, "Zeichensatzname ungeeignet, nicht erzeugt: ");
        WriteLN(doc, name);
        return 0;
    }
    if (!neu_versucht(name, &w)) return 0;
    if (vergeblich_bekannt(name, &w)) {
        melde(doc, "Zeichensatz schon vergeblich erzeugt: ", name, &w);
        return 0;
    }
    static char arg[ARGUMENTE][ARGUMENT];
    const char* argv[ARGUMENTE + 1];
    if (argumente(&w, name, arg, argv) <= 0) {
        melde(doc, "Zeichensatzprogramm ungeeignet, nicht erzeugt: ", name, &w);
        return 0;
    }
    melde(doc, "Erzeuge Zeichensatz ", name, &w);
    // In a folder of its own: what the program leaves behind (a failed
    // METAFONT run leaves its log) goes with the folder, never into the
    // user's current one.
    char ordner[512];
    int eigen = plat_scratch_dir(ordner, sizeof ordner);
    int r = plat_run_program_in(eigen ? ordner : nullptr, argv, wartezeit, nullptr, 0);
    if (eigen) plat_remove_scratch(ordner);
    tds_veraltet();  // whatever it wrote is read at the next search
    if (r == PROG_OK) return 1;
    if (r == PROG_FEHLT) {
        Message(doc, "Zeichensatzprogramm nicht gefunden: ");
        WriteLN(doc, argv[0]);
    } else if (r == PROG_ZEIT) {
        melde(doc, "Zeichensatzprogramm antwortet nicht, abgebrochen: ", name, &w);
        vergeblich_merken(name, &w);
    } else {
        melde(doc, "Zeichensatz nicht erzeugt: ", name, &w);
        vergeblich_merken(name, &w);
    }
    return 0;
}

void mache_font_vergeblich(const DVI_DOC* doc, const char* name, int32_t m) {
    MAKER_WERTE w;
    maker_werte(doc, m, &w);
    vergeblich_merken(name, &w);
}

void maker_wartezeit(int32_t ms) { wartezeit = ms > 0 ? ms : NORMALE_WARTEZEIT; }

void maker_vergessen() { versucht = 0; }
