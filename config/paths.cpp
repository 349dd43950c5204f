// Path helpers: separators, joining with a default extension, and the
// candidate locations of a graphics file.
#include "config/paths.h"

#include <cstring>

#include "core/runtime.h"

namespace {

// Every name built here fits a path of 128 bytes; a name that would not
// is never built (and so never opened cut short).
const size_t PFAD_GROESSE = 128;

// The name of cat_pfad, built in ziel (PFAD_GROESSE bytes). Result: 1
// exists, 0 does not, -1 too long (ziel then empty).
int baue_pfad(char* ziel, const char* pfad, const char* datei, const char* ext) {
    size_t lp = std::strlen(pfad), ld = std::strlen(datei), le = std::strlen(ext);
    size_t laenge = (lp > 0 ? lp + 1 : 0) + ld;
    ziel[0] = 0;
    if (laenge >= PFAD_GROESSE) return -1;
    char* p = ziel;
    if (lp > 0) {
        std::memcpy(p, pfad, lp);
        p += lp;
        *p++ = '\\';
    }
    std::memcpy(p, datei, ld);
    p[ld] = 0;
    // A dot counts only in the last component.
    const char* punkt = std::strrchr(ziel, '.');
    const char* strich = std::strrchr(ziel, '\\');
    bool hat_endung = punkt != nullptr && (strich == nullptr || punkt > strich);
    if (!hat_endung) {
        if (laenge + le >= PFAD_GROESSE) {
            ziel[0] = 0;
            return -1;
        }
        std::memcpy(ziel + laenge, ext, le + 1);
    }
    return Fattrib(ziel, 0, 0) > 0 ? 1 : 0;
}

// One candidate of pfad_convert: ziel takes it when it fits.
bool kandidat(char* ziel, const char* pfad, const char* datei, const char* ext) {
    char name[PFAD_GROESSE];
    int r = baue_pfad(name, pfad, datei, ext);
    if (r < 0) return false;
    std::memcpy(ziel, name, std::strlen(name) + 1);
    return r == 1;
}

// The graphics base: a pfad beginning with "." is taken relative to the
// DVI file's directory. false when it does not fit.
bool grafik_basis(char* basis, const char* pfad, const char* dvi_dat) {
    const char* strich = std::strrchr(dvi_dat, '\\');
    size_t lv = (pfad[0] == '.' && strich != nullptr) ? size_t(strich - dvi_dat) + 1 : 0;
    size_t lp = std::strlen(pfad);
    if (lv + lp >= PFAD_GROESSE) return false;
    std::memcpy(basis, dvi_dat, lv);
    std::memcpy(basis + lv, pfad, lp + 1);
    return true;
}

}  // namespace

void name_to_tos(char* name) {
    for (; *name != 0; name++)
        if (*name == '/') *name = '\\';
}

int16_t cat_pfad(char* ziel, const char* pfad, const char* datei, const char* ext) {
    return baue_pfad(ziel, pfad, datei, ext) == 1 ? 1 : 0;
}

int16_t pfad_convert(char* ziel, char* src, const char* pfad, const char* dvi_dat, const char* ext) {
    ziel[0] = 0;
    name_to_tos(src);
    if (kandidat(ziel, "", src, ext)) return 1;

    const char* rest = src;
    if (rest[0] != 0 && rest[1] == ':') rest += 2;
    if (rest[0] == '\\') rest++;
    const char* schwanz = std::strrchr(rest, '\\');

    char basis[PFAD_GROESSE];
    if (grafik_basis(basis, pfad, dvi_dat)) {
        if (kandidat(ziel, basis, rest, ext)) return 1;
        if (schwanz != nullptr && kandidat(ziel, basis, schwanz, ext)) return 1;
    }

    const char* strich = std::strrchr(dvi_dat, '\\');
    if (strich == nullptr) return 0;
    size_t lv = size_t(strich - dvi_dat);
    if (lv >= PFAD_GROESSE) return 0;
    char verzeichnis[PFAD_GROESSE];
    std::memcpy(verzeichnis, dvi_dat, lv);
    verzeichnis[lv] = 0;
    if (kandidat(ziel, verzeichnis, rest, ext)) return 1;
    if (schwanz != nullptr && kandidat(ziel, verzeichnis, schwanz, ext)) return 1;
    return 0;
}
