// Indexes of TDS roots. An index lists the PK and VF files of one root
// with their font name, mode and resolution; the search runs over it in
// memory and tests only the files it would take.
#include "fonts/tds_index.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/runtime.h"
#include "fonts/tds_kept.h"
#include "platform/platform.h"

namespace {

const int WURZELN = 4;        // roots kept at a time
const int PFAD = 128;         // the data model's path length
const int TIEFE = 10;         // directory levels walked below fonts/pk
const int32_t KEIN_LSR = -1;  // the root has no ls-R file

struct TDS_FONT {
    char name[64];
    char modus[32];  // "" for a virtual font
    int32_t dpi;     // 0 for a virtual font
    char pfad[PFAD]; // below the root, with "\"
};

struct INDEX {
    char wurzel[PFAD];  // "" for a free slot
    TDS_FONT* fonts;
    int32_t anzahl, platz;
    int32_t lsr_groesse;  // bytes of ls-R when it was read, or KEIN_LSR
    int veraltet;
    long benutzt;         // for replacing the slot used longest ago
};

INDEX indexe[WURZELN];
long uhr;
long lesungen;  // ls-R files read or roots walked
long geparst;   // ls-R files parsed
long gemerkte;  // indexes taken from an earlier run

void leeren(INDEX* x) {
    plat_free(x->fonts);
    x->fonts = nullptr;
    x->anzahl = x->platz = 0;
}

TDS_FONT* neuer(INDEX* x) {
    if (x->anzahl == x->platz) {
        int32_t neu = x->platz ? x->platz * 2 : 64;
        TDS_FONT* f = (TDS_FONT*)plat_alloc(sizeof(TDS_FONT) * (size_t)neu);
        if (!f) return nullptr;
        if (x->fonts) memcpy(f, x->fonts, sizeof(TDS_FONT) * (size_t)x->anzahl);
        plat_free(x->fonts);
        x->fonts = f;
        x->platz = neu;
    }
    TDS_FONT* f = &x->fonts[x->anzahl];
    memset(f, 0, sizeof *f);
    return f;
}

bool kopiere(char* ziel, size_t groesse, const char* von, size_t n) {
    if (n >= groesse) return false;
    memcpy(ziel, von, n);
    ziel[n] = 0;
    return true;
}

// Resolution of "dpi600"; 0 for another name.
int32_t dpi_verzeichnis(const char* name, size_t n) {
    if (n < 4 || strncmp(name, "dpi", 3) != 0) return 0;
    int32_t v = 0;
    for (size_t i = 3; i < n; i++) {
        if (name[i] < '0' || name[i] > '9' || v > 100000) return 0;
        v = v * 10 + (name[i] - '0');
    }
    return v;
}

// Resolution of the "<dpi>pk" extension; 0 for another one.
int32_t dpi_endung(const char* endung) {
    size_t n = strlen(endung);
    if (n < 3 || strcmp(endung + n - 2, "pk") != 0) return 0;
    int32_t v = 0;
    for (size_t i = 0; i + 2 < n; i++) {
        if (endung[i] < '0' || endung[i] > '9' || v > 100000) return 0;
        v = v * 10 + (endung[i] - '0');
    }
    return v;
}

// Takes file `datei` of directory `dir` (below the root, "/" or "\"
// separated) into the index when it is a PK or VF file.
void aufnehmen(INDEX* x, const char* dir, const char* datei) {
    char d[PFAD];
    if (!kopiere(d, sizeof d, dir, strlen(dir))) return;
    for (char* p = d; *p; p++)
        if (*p == '/') *p = '\\';
    bool pk = strncmp(d, "fonts\\pk\\", 9) == 0;
    bool vf = strncmp(d, "fonts\\vf", 8) == 0 && (d[8] == 0 || d[8] == '\\');
    if (!pk && !vf) return;
    const char* punkt = strrchr(datei, '.');
    if (!punkt || punkt == datei) return;
    TDS_FONT f;
    memset(&f, 0, sizeof f);
    if (!kopiere(f.name, sizeof f.name, datei, (size_t)(punkt - datei))) return;
    if (pk) {
        const char* modus = d + 9;
        const char* ende = strchr(modus, '\\');
        if (!ende || !kopiere(f.modus, sizeof f.modus, modus, (size_t)(ende - modus))) return;
        if (strcmp(punkt, ".pk") == 0) {
            const char* letztes = strrchr(d, '\\') + 1;
            f.dpi = dpi_verzeichnis(letztes, strlen(letztes));
        } else {
            f.dpi = dpi_endung(punkt + 1);
        }
        if (f.dpi <= 0) return;
    } else if (strcmp(punkt, ".vf") != 0) {
        return;
    }
    int n = snprintf(f.pfad, sizeof f.pfad, "%s\\%s", d, datei);
    if (n <= 0 || n >= (int)sizeof f.pfad) return;
    TDS_FONT* neu = neuer(x);
    if (neu) {
        *neu = f;
        x->anzahl++;
    }
}

// Bytes of the root's ls-R file, or KEIN_LSR.
int32_t lsr_groesse(const char* wurzel, char* name) {
    snprintf(name, PFAD + 8, "%s\\ls-R", wurzel);
    FHANDLE h = Fopen(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return KEIN_LSR;
    int32_t n = Fseek(0, h, 2);
    Fclose(h);
    return n < 0 ? KEIN_LSR : n;
}

// The root in the form ls-R writes absolute directories: with "/".
void schraegstriche(char* ziel, const char* wurzel) {
    snprintf(ziel, PFAD, "%s", wurzel);
    for (char* p = ziel; *p; p++)
        if (*p == '\\') *p = '/';
}

// One line of ls-R: a directory "./fonts/pk/cx/public/cm:" (or absolute,
// below the root), a file name, or an empty line.
void lsr_zeile(INDEX* x, char* zeile, char* dir, const char* wurzel_s) {
    size_t n = strlen(zeile);
    if (n && zeile[n - 1] == '\r') zeile[--n] = 0;
    if (n == 0 || zeile[0] == '%') return;
    if (zeile[n - 1] == ':') {
        zeile[n - 1] = 0;
        const char* d = zeile;
        size_t w = strlen(wurzel_s);
        if (d[0] == '.' && (d[1] == '/' || d[1] == 0)) d += d[1] ? 2 : 1;
        else if (w && strncmp(d, wurzel_s, w) == 0 && (d[w] == '/' || d[w] == 0)) d += d[w] ? w + 1 : w;
        else d = nullptr;  // a directory of another tree
        if (!d || !kopiere(dir, PFAD, d, strlen(d))) dir[0] = 0;
        return;
    }
    if (dir[0]) aufnehmen(x, dir, zeile);
}

void lies_lsr(INDEX* x, const char* name) {
    FHANDLE h = Fopen(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return;
    char wurzel_s[PFAD];
    schraegstriche(wurzel_s, x->wurzel);
    char puffer[4096], zeile[512], dir[PFAD] = "";
    size_t lang = 0;
    bool zu_lang = false;
    int32_t n;
    while ((n = Fread(h, sizeof puffer, puffer)) > 0) {
        for (int32_t i = 0; i < n; i++) {
            char c = puffer[i];
            if (c != '\n') {
                if (lang + 1 < sizeof zeile) zeile[lang++] = c;
                else zu_lang = true;
                continue;
            }
            zeile[lang] = 0;
            if (!zu_lang) lsr_zeile(x, zeile, dir, wurzel_s);
            lang = 0;
            zu_lang = false;
        }
    }
    zeile[lang] = 0;
    if (!zu_lang) lsr_zeile(x, zeile, dir, wurzel_s);
    Fclose(h);
}

void gehe(INDEX* x, const char* rel, int tiefe) {
    char voll[PFAD + 8];
    int l = snprintf(voll, sizeof voll, "%s\\%s", x->wurzel, rel);
    if (l <= 0 || l >= PFAD) return;
    PLAT_DIRENT e;
    PDIR d = plat_find_first(voll, &e);
    if (!d) return;
    do {
        if (e.name[0] == '.') continue;
        if (!e.is_dir) {
            aufnehmen(x, rel, e.name);
        } else if (tiefe < TIEFE) {
            char unter[PFAD];
            int k = snprintf(unter, sizeof unter, "%s\\%s", rel, e.name);
            if (k > 0 && k < (int)sizeof unter) gehe(x, unter, tiefe + 1);
        }
    } while (plat_find_next(d, &e));
    plat_find_close(d);
}

// The index kept from an earlier run for this ls-R; 1 when taken.
bool gemerkt(INDEX* x, const PLAT_STEMPEL* st) {
    void* daten = nullptr;
    int32_t n = 0;
    if (!tds_merk_lesen(x->wurzel, st, (int32_t)sizeof(TDS_FONT), &daten, &n)) return false;
    x->fonts = (TDS_FONT*)daten;
    x->anzahl = x->platz = n;
    return true;
}

void lesen(INDEX* x) {
    leeren(x);
    x->veraltet = 0;
    char name[PFAD + 8];
    x->lsr_groesse = lsr_groesse(x->wurzel, name);
    if (x->lsr_groesse == KEIN_LSR) {
        gehe(x, "fonts\\pk", 0);
        gehe(x, "fonts\\vf", 0);
        lesungen++;
        return;
    }
    PLAT_STEMPEL st;
    bool gestempelt = plat_file_stamp(name, &st) == 1;
    if (gestempelt && gemerkt(x, &st)) {
        gemerkte++;
        return;
    }
    lies_lsr(x, name);
    lesungen++;
    geparst++;
    if (gestempelt) tds_merk_schreiben(x->wurzel, &st, (int32_t)sizeof(TDS_FONT), x->fonts, x->anzahl);
}

// The index of a root, read on first use; null for no root.
INDEX* index_von(const char* wurzel) {
    if (!wurzel || !wurzel[0] || strlen(wurzel) >= PFAD) return nullptr;
    INDEX* frei = &indexe[0];
    for (INDEX& x : indexe) {
        if (strcmp(x.wurzel, wurzel) == 0) {
            x.benutzt = ++uhr;
            if (x.veraltet) lesen(&x);
            return &x;
        }
        if (!x.wurzel[0] || (frei->wurzel[0] && x.benutzt < frei->benutzt)) frei = &x;
    }
    leeren(frei);
    strcpy(frei->wurzel, wurzel);
    frei->benutzt = ++uhr;
    lesen(frei);
    return frei;
}

bool voller_pfad(const INDEX* x, const TDS_FONT* f, char* pfad) {
    int n = snprintf(pfad, PFAD, "%s\\%s", x->wurzel, f->pfad);
    return n > 0 && n < PFAD;
}

bool vorhanden(const INDEX* x, const TDS_FONT* f, char* pfad) {
    return voller_pfad(x, f, pfad) && Fattrib(pfad, 0, 0) == 1;
}

int32_t abstand(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// Whether a file of mode directory `hat` serves mode `modus`: 0 its own
// directory (or any, for an empty mode), 1 "modeless" (fonts made from
// outlines, as ps2pk and gsftopk write them, serve every mode), -1 not.
int modus_rang(const char* hat, const char* modus) {
    if (!modus[0] || strcmp(hat, modus) == 0) return 0;
    return strcmp(hat, "modeless") == 0 ? 1 : -1;
}

}  // namespace

int tds_finde_pk(const char* wurzel1, const char* wurzel2, const char* name, const char* modus, int32_t r,
                 int32_t t, char* pfad) {
    const char* wurzeln[2] = {wurzel1, wurzel2};
    int32_t bd = t;
    int bester_rang = 0;
    bool gefunden = false;
    char kandidat[PFAD];
    for (const char* w : wurzeln) {
        INDEX* x = index_von(w);
        if (!x || (w == wurzel2 && wurzel1 && strcmp(wurzel1, wurzel2) == 0)) continue;
        for (int32_t i = 0; i < x->anzahl; i++) {
            const TDS_FONT* f = &x->fonts[i];
            if (f->dpi <= 0 || strcmp(f->name, name) != 0) continue;
            int rang = modus_rang(f->modus, modus);
            if (rang < 0) continue;
            int32_t d = abstand(f->dpi, r);
            // Nearer wins; at the same distance the mode's own directory.
            if (d > bd || (d == bd && (!gefunden || rang >= bester_rang))) continue;
            if (!vorhanden(x, f, kandidat)) continue;
            bd = d;
            bester_rang = rang;
            strcpy(pfad, kandidat);
            gefunden = true;
        }
    }
    return gefunden ? 1 : 0;
}

int tds_finde_vf(const char* wurzel1, const char* wurzel2, const char* name, char* pfad) {
    const char* wurzeln[2] = {wurzel1, wurzel2};
    for (const char* w : wurzeln) {
        INDEX* x = index_von(w);
        if (!x) continue;
        for (int32_t i = 0; i < x->anzahl; i++) {
            const TDS_FONT* f = &x->fonts[i];
            if (f->dpi == 0 && strcmp(f->name, name) == 0 && vorhanden(x, f, pfad)) return 1;
        }
    }
    return 0;
}

int tds_auffrischen(const char* wurzel1, const char* wurzel2) {
    const char* wurzeln[2] = {wurzel1, wurzel2};
    int gelesen = 0;
    for (const char* w : wurzeln) {
        if (!w || !w[0]) continue;
        for (INDEX& x : indexe) {
            if (strcmp(x.wurzel, w) != 0) continue;
            char name[PFAD + 8];
            if (x.veraltet || lsr_groesse(x.wurzel, name) != x.lsr_groesse) {
                lesen(&x);
                gelesen = 1;
            }
        }
    }
    return gelesen;
}

void tds_veraltet() {
    for (INDEX& x : indexe)
        if (x.wurzel[0]) x.veraltet = 1;
}

void tds_vergessen() {
    for (INDEX& x : indexe) {
        leeren(&x);
        memset(&x, 0, sizeof x);
    }
}

long tds_lesungen() { return lesungen; }

long tds_geparst() { return geparst; }

long tds_gemerkte() { return gemerkte; }
