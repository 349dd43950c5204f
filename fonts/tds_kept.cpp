// The kept index of a TDS root. The file: a header (a mark, the record
// size, ls-R's stamp, the number of records, the root and a check sum of
// the records), then the records as the index holds them. A file of
// another form, for another ls-R, cut short or longer is not taken; the
// root is then read from its ls-R and the file written anew.
#include "fonts/tds_kept.h"

#include <cstdio>
#include <cstring>

#include "core/runtime.h"

namespace {

const int PFAD = 128;
const char MARKE[8] = {'B', 'W', 'T', 'D', 'S', '1', '\r', '\n'};
const int32_t HOECHSTENS = 1 << 20;  // records in one file

struct KOPF {
    char marke[8];
    int32_t satz;
    int32_t anzahl;
    int64_t groesse;
    int64_t zeit;
    char wurzel[PFAD];
    uint32_t summe;
    uint32_t frei;
};

char ordner[PFAD];

uint32_t fnv(uint32_t h, const void* daten, size_t n) {
    const unsigned char* p = (const unsigned char*)daten;
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 16777619u;
    return h;
}

// "<folder>\bw-tds-<hash of the root>.idx"; 0 without a folder.
int dateiname(const char* wurzel, char* name, int groesse) {
    if (!ordner[0] || !wurzel[0]) return 0;
    uint32_t h = fnv(2166136261u, wurzel, strlen(wurzel));
    int n = snprintf(name, (size_t)groesse, "%s\\bw-tds-%08lx.idx", ordner, (unsigned long)h);
    return n > 0 && n < groesse;
}

void kopf_bauen(KOPF* k, const char* wurzel, const PLAT_STEMPEL* st, int32_t satz, int32_t anzahl) {
    memset(k, 0, sizeof *k);
    memcpy(k->marke, MARKE, sizeof MARKE);
    k->satz = satz;
    k->anzahl = anzahl;
    k->groesse = st->groesse;
    k->zeit = st->zeit;
    snprintf(k->wurzel, sizeof k->wurzel, "%s", wurzel);
}

bool alles_lesen(FHANDLE h, void* ziel, int64_t n) {
    char* p = (char*)ziel;
    while (n > 0) {
        int32_t stueck = n > (1 << 24) ? (1 << 24) : (int32_t)n;
        int32_t r = Fread(h, stueck, p);
        if (r <= 0) return false;
        p += r;
        n -= r;
    }
    return true;
}

}  // namespace

void tds_merkordner(const char* o) { snprintf(ordner, sizeof ordner, "%s", o && strlen(o) < PFAD ? o : ""); }

const char* tds_merkordner_name() { return ordner; }

int tds_merk_lesen(const char* wurzel, const PLAT_STEMPEL* st, int32_t satz, void** daten, int32_t* anzahl) {
    char name[PFAD + 32];
    if (!dateiname(wurzel, name, sizeof name) || satz <= 0) return 0;
    FHANDLE h = Fopen(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return 0;
    int32_t laenge = Fseek(0, h, 2);
    Fseek(0, h, 0);
    KOPF k, soll;
    int ok = 0;
    if (laenge >= (int32_t)sizeof k && alles_lesen(h, &k, sizeof k)) {
        kopf_bauen(&soll, wurzel, st, satz, k.anzahl);
        soll.summe = k.summe;
        int64_t rest = (int64_t)laenge - (int64_t)sizeof k;
        ok = memcmp(&k, &soll, sizeof k) == 0 && k.anzahl >= 0 && k.anzahl <= HOECHSTENS &&
             rest == (int64_t)k.anzahl * satz;
    }
    void* d = nullptr;
    if (ok && k.anzahl > 0) {
        d = plat_alloc((size_t)k.anzahl * (size_t)satz);
        ok = d && alles_lesen(h, d, (int64_t)k.anzahl * satz) &&
             fnv(2166136261u, d, (size_t)k.anzahl * (size_t)satz) == k.summe;
    }
    Fclose(h);
    if (!ok) {
        plat_free(d);
        return 0;
    }
    *daten = d;
    *anzahl = k.anzahl;
    return 1;
}

int tds_merk_schreiben(const char* wurzel, const PLAT_STEMPEL* st, int32_t satz, const void* daten, int32_t anzahl) {
    char name[PFAD + 32];
    if (!dateiname(wurzel, name, sizeof name) || satz <= 0 || anzahl < 0 || anzahl > HOECHSTENS) return 0;
    KOPF k;
    kopf_bauen(&k, wurzel, st, satz, anzahl);
    size_t n = (size_t)anzahl * (size_t)satz;
    k.summe = fnv(2166136261u, daten, n);
    FHANDLE h = Fcreate(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return 0;
    bool gut = Fwrite(h, sizeof k, &k) == (int32_t)sizeof k;
    const char* p = (const char*)daten;
    while (gut && n > 0) {
        int32_t stueck = n > (1u << 24) ? (1 << 24) : (int32_t)n;
        gut = Fwrite(h, stueck, p) == stueck;
        p += stueck;
        n -= (size_t)stueck;
    }
    Fclose(h);
    return gut ? 1 : 0;
}
