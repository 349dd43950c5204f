// The record of fonts the maker could not make: "bw-nicht-erzeugt.txt",
// one line per font, "NAME DPI MODE TIME MAKER-LINE" (TIME in seconds
// since 1970, for the reader). Whether the installation changed since is
// told by the file's own time of change against the ls-R files and the
// maker's program, all in the system's units.
#include "fonts/failed_fonts.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/runtime.h"
#include "core/settings.h"
#include "fonts/font_maker.h"
#include "fonts/tds_kept.h"

namespace {

const int EINTRAEGE = 256;
const int32_t HOECHSTENS = 64 * 1024;  // bytes of the record read

struct EINTRAG {
    char name[64];
    char modus[32];
    int32_t dpi;
    long zeit;
    char maker[128];
};

EINTRAG eintraege[EINTRAEGE];
int anzahl;
bool gelesen;

int dateiname(char* name, int groesse) {
    const char* o = tds_merkordner_name();
    if (!o[0]) return 0;
    int n = snprintf(name, (size_t)groesse, "%s\\bw-nicht-erzeugt.txt", o);
    return n > 0 && n < groesse;
}

bool neuer_als(const char* datei, int64_t zeit) {
    PLAT_STEMPEL st;
    return plat_file_stamp(datei, &st) == 1 && st.zeit > zeit;
}

// The maker's program when its line names it with a folder, else "".
void programm(char* ziel, size_t groesse) {
    const char* p = FONT_MAKER;
    while (*p == ' ' || *p == '\t') p++;
    bool anf = *p == '"';
    if (anf) p++;
    size_t n = 0;
    for (; p[n] && (anf ? p[n] != '"' : p[n] != ' ' && p[n] != '\t'); n++) {}
    if (n >= groesse) n = 0;
    memcpy(ziel, p, n);
    ziel[n] = 0;
    if (!strchr(ziel, '\\') && !strchr(ziel, '/')) ziel[0] = 0;
}

// Whether the installation changed since the record was written.
bool veraltet(int64_t zeit) {
    const char* wurzeln[2] = {FONTPATH1, FONTPATH2};
    for (const char* w : wurzeln) {
        char lsr[160];
        int n = snprintf(lsr, sizeof lsr, "%s\\ls-R", w);
        if (w[0] && n > 0 && n < (int)sizeof lsr && neuer_als(lsr, zeit)) return true;
    }
    char prog[128];
    programm(prog, sizeof prog);
    return prog[0] && neuer_als(prog, zeit);
}

// One line "NAME DPI MODE TIME MAKER-LINE"; a line of another form is passed over.
void zeile_lesen(const char* z) {
    if (anzahl == EINTRAEGE) return;
    EINTRAG e;
    memset(&e, 0, sizeof e);
    long dpi = 0, zeit = 0;
    int ende = 0;
    if (sscanf(z, "%63s %ld %31s %ld %n", e.name, &dpi, e.modus, &zeit, &ende) < 4 || ende <= 0) return;
    if (dpi <= 0 || dpi > 100000 || strlen(z + ende) >= sizeof e.maker) return;
    e.dpi = (int32_t)dpi;
    e.zeit = zeit;
    strcpy(e.maker, z + ende);
    eintraege[anzahl++] = e;
}

void lesen() {
    gelesen = true;
    anzahl = 0;
    char name[160];
    PLAT_STEMPEL st;
    if (!dateiname(name, sizeof name) || plat_file_stamp(name, &st) != 1) return;
    if (veraltet(st.zeit)) {
        vergeblich_vergessen();
        return;
    }
    FHANDLE h = Fopen(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return;
    static char text[HOECHSTENS + 1];
    int32_t n = Fread(h, HOECHSTENS, text);
    Fclose(h);
    text[n > 0 ? n : 0] = 0;
    for (char* z = text; *z;) {
        char* nl = strchr(z, '\n');
        if (nl) *nl = 0;
        size_t l = strlen(z);
        if (l && z[l - 1] == '\r') z[l - 1] = 0;
        zeile_lesen(z);
        if (!nl) break;
        z = nl + 1;
    }
}

EINTRAG* suchen(const char* name, const MAKER_WERTE* w) {
    if (!gelesen) lesen();
    for (int i = 0; i < anzahl; i++) {
        EINTRAG& e = eintraege[i];
        if (e.dpi == w->dpi && strcmp(e.name, name) == 0 && strcmp(e.modus, w->modus) == 0 &&
            strcmp(e.maker, FONT_MAKER) == 0)
            return &e;
    }
    return nullptr;
}

}  // namespace

int vergeblich_aufgezeichnet() { return tds_merkordner_name()[0] ? 1 : 0; }

int vergeblich_bekannt(const char* name, const MAKER_WERTE* w) { return suchen(name, w) ? 1 : 0; }

void vergeblich_merken(const char* name, const MAKER_WERTE* w) {
    if (suchen(name, w) || anzahl == EINTRAEGE || strchr(FONT_MAKER, '\n') || strchr(FONT_MAKER, '\r')) return;
    EINTRAG& e = eintraege[anzahl];
    memset(&e, 0, sizeof e);
    snprintf(e.name, sizeof e.name, "%s", name);
    snprintf(e.modus, sizeof e.modus, "%s", w->modus);
    if (!e.modus[0] || strchr(e.modus, ' ') || !e.name[0]) return;  // not a line of the record
    e.dpi = w->dpi;
    e.zeit = (long)std::time(nullptr);
    snprintf(e.maker, sizeof e.maker, "%s", FONT_MAKER);
    char datei[160];
    if (!dateiname(datei, sizeof datei)) return;
    anzahl++;
    // The whole record anew: a line added to a file cut short stays whole.
    FHANDLE h = Fcreate(datei, 0);
    if (h == INVALID_FHANDLE || h == 0) return;
    for (int i = 0; i < anzahl; i++) {
        char z[320];
        const EINTRAG& x = eintraege[i];
        int n = snprintf(z, sizeof z, "%s %ld %s %ld %s\r\n", x.name, (long)x.dpi, x.modus, x.zeit, x.maker);
        if (n > 0 && n < (int)sizeof z) Fwrite(h, n, z);
    }
    Fclose(h);
}

void vergeblich_vergessen() {
    anzahl = 0;
    gelesen = true;
    char name[160];
    if (!dateiname(name, sizeof name) || !plat_exists(name)) return;
    FHANDLE h = Fcreate(name, 0);  // empty: nothing recorded
    if (h != INVALID_FHANDLE && h != 0) Fclose(h);
}

void vergeblich_neu_lesen() {
    anzahl = 0;
    gelesen = false;
}
