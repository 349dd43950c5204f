// The cache of rendered figures and the records of their files: two hash
// tables with chains, each with a list from the most to the least
// recently used, so that a lookup costs a few comparisons however many
// figures a document names, and the oldest goes first.
#include "render/ps_figure_cache.h"

#include <cstdio>
#include <cstring>

namespace {

// A hash table of T (FIGUR_EINTRAG or FIGUR_DATEI, both with the fields
// hash, im_fach, juenger and aelter).
template <typename T>
struct TABELLE {
    T** fach;
    uint32_t faecher;  // a power of two, or 0 before the first entry
    int32_t anzahl;
    T* juengster;
    T* aeltester;
};

TABELLE<FIGUR_EINTRAG> eintraege;
TABELLE<FIGUR_DATEI> dateien;
FIGUREN_ZAEHLER zaehler;

const uint32_t ERSTE_FAECHER = 64;

// FNV-1a over bytes and over numbers taken byte by byte (not their
// memory: no padding and no byte order enter).
uint32_t fnv_bytes(uint32_t h, const char* p) {
    for (; *p; ++p) h = (h ^ (uint8_t)*p) * 16777619u;
    return h;
}

// The cast to unsigned makes negative box corners well defined under the shift; the lowest byte
// enters first.
uint32_t fnv_zahl(uint32_t h, int64_t v) {
    uint64_t u = (uint64_t)v;
    for (int i = 0; i < 8; ++i, u >>= 8) h = (h ^ (uint32_t)(u & 0xFF)) * 16777619u;
    return h;
}

const uint32_t FNV_ANFANG = 2166136261u;

uint32_t schluessel_hash(const FIGUR_SCHLUESSEL* s) {
    uint32_t h = fnv_bytes(FNV_ANFANG, s->kennung);
    const int64_t zahlen[] = {s->w, s->h, s->h_dpi, s->v_dpi, s->llx, s->lly, s->urx, s->ury};
    for (int64_t z : zahlen) h = fnv_zahl(h, z);
    return h;
}

// Equal hashes do not prove equal keys, so every field is compared, the cheap numbers before the
// string.
bool gleich(const FIGUR_SCHLUESSEL* a, const FIGUR_SCHLUESSEL* b) {
    return a->w == b->w && a->h == b->h && a->h_dpi == b->h_dpi && a->v_dpi == b->v_dpi && a->llx == b->llx &&
           a->lly == b->lly && a->urx == b->urx && a->ury == b->ury && std::strcmp(a->kennung, b->kennung) == 0;
}

uint64_t pixel_bytes(const MFDB& img) {
    return img.fd_addr ? (uint64_t)bild_zeile(&img) * (uint64_t)img.fd_h : 0;
}

// What an entry counts for in zaehler.bytes. It is added on keeping and worked out again on
// removal, so the size of a kept image must not change in between, or the sum drifts.
uint64_t eintrag_bytes(const FIGUR_EINTRAG* e) { return sizeof(FIGUR_EINTRAG) + pixel_bytes(e->img); }

template <typename T>
void aus_liste(TABELLE<T>* t, T* e) {
    // A missing neighbour means e is at that end of the list, so the table's own end pointer moves
    // instead.
    if (e->juenger) e->juenger->aelter = e->aelter;
    else t->juengster = e->aelter;
    if (e->aelter) e->aelter->juenger = e->juenger;
    else t->aeltester = e->juenger;
    e->juenger = e->aelter = nullptr;
}

template <typename T>
void vorn_in_liste(TABELLE<T>* t, T* e) {
    e->aelter = t->juengster;
    e->juenger = nullptr;
    if (t->juengster) t->juengster->juenger = e;
    t->juengster = e;
    if (!t->aeltester) t->aeltester = e;
}

template <typename T>
void nach_vorn(TABELLE<T>* t, T* e) {
    if (t->juengster == e) return;
    aus_liste(t, e);
    vorn_in_liste(t, e);
}

// Twice the buckets; when they cannot be had the chains grow longer,
// which costs time, not correctness.
template <typename T>
void wachsen(TABELLE<T>* t) {
    uint32_t n = t->faecher ? t->faecher * 2 : ERSTE_FAECHER;
    // n is 0 when doubling overflows; either way the old buckets stay in use.
    if (n == 0 || n > (1u << 28)) return;
    T** neu = (T**)plat_alloc(sizeof(T*) * n);
    if (!neu) return;
    // The use list reaches every entry, so the old buckets need not be walked. Only im_fach is
    // rewritten; the order of use stays as it was.
    for (T* e = t->juengster; e; e = e->aelter) {
        T** f = &neu[e->hash & (n - 1)];
        e->im_fach = *f;
        *f = e;
    }
    plat_free(t->fach);
    t->fach = neu;
    t->faecher = n;
}

// false when the table has no bucket at all (memory short).
template <typename T>
bool einhaengen(TABELLE<T>* t, T* e) {
    // Keeps the average chain at one entry or less while memory lasts: with 64 entries in 64
    // buckets, the next one first doubles them to 128.
    if ((uint32_t)t->anzahl >= t->faecher) wachsen(t);
    if (!t->faecher) return false;
    T** f = &t->fach[e->hash & (t->faecher - 1)];
    e->im_fach = *f;
    *f = e;
    vorn_in_liste(t, e);
    ++t->anzahl;
    return true;
}

template <typename T>
void aushaengen(TABELLE<T>* t, T* e) {
    // f points at the link that leads to an entry, so the first of a chain is unhooked like one
    // further down.
    for (T** f = &t->fach[e->hash & (t->faecher - 1)]; *f; f = &(*f)->im_fach) {
        if (*f != e) continue;
        *f = e->im_fach;
        break;
    }
    aus_liste(t, e);
    --t->anzahl;
}

void eintrag_weg(FIGUR_EINTRAG* e) {
    aushaengen(&eintraege, e);
    // The size is read from the image, so this must come before bild_frei.
    zaehler.bytes -= eintrag_bytes(e);
    zaehler.eintraege = eintraege.anzahl;
    bild_frei(&e->img);
    plat_free(e);
}

void datei_weg(FIGUR_DATEI* d) {
    aushaengen(&dateien, d);
    zaehler.dateien = dateien.anzahl;
    plat_free(d);
}

}  // namespace

const FIGUREN_ZAEHLER& figuren_zaehler() { return zaehler; }

void figur_kennung(const char* pfad, char* kennung, size_t groesse) {
    if (groesse == 0) return;
    if (plat_file_identity(pfad, kennung, (int)groesse)) return;
    // A file whose identity cannot be had goes by its path, cut to the buffer.
    std::snprintf(kennung, groesse, "?%s", pfad);
}

void figur_schluessel(const char* pfad, int32_t w, int32_t h, int32_t h_dpi, int32_t v_dpi, int64_t llx,
                      int64_t lly, int64_t urx, int64_t ury, FIGUR_SCHLUESSEL* s) {
    std::memset(s, 0, sizeof *s);
    figur_kennung(pfad, s->kennung, sizeof s->kennung);
    s->w = w, s->h = h, s->h_dpi = h_dpi, s->v_dpi = v_dpi;
    s->llx = llx, s->lly = lly, s->urx = urx, s->ury = ury;
}

FIGUR_EINTRAG* figur_suchen(const FIGUR_SCHLUESSEL* s, const PLAT_STEMPEL* st, const DVI_DOC* doc) {
    // Without buckets the mask below would be faecher - 1 = 0xFFFFFFFF and fach null.
    if (!eintraege.faecher) return nullptr;
    uint32_t h = schluessel_hash(s);
    for (FIGUR_EINTRAG* e = eintraege.fach[h & (eintraege.faecher - 1)]; e; e = e->im_fach) {
        ++zaehler.vergleiche;
        if (e->hash != h || !gleich(&e->s, s)) continue;
        if (e->stempel.groesse != st->groesse || e->stempel.zeit != st->zeit) {
            // e is freed here, so the loop must not go on to e->im_fach.
            eintrag_weg(e);  // rewritten: rendered afresh
            return nullptr;
        }
        nach_vorn(&eintraege, e);
        // The entry belongs to the document that asked last; it then survives the end of the one
        // that had it rendered.
        e->doc = doc;
        return e;
    }
    return nullptr;
}

// Drops the least recently used entries until `bytes` more fit under MAX_FIGUREN_BYTES. A request
// above the limit empties the table and ends there. Pointers from figur_suchen or figur_behalten
// may dangle afterwards.
void figuren_platz(uint64_t bytes) {
    while (eintraege.aeltester && zaehler.bytes + bytes > MAX_FIGUREN_BYTES) eintrag_weg(eintraege.aeltester);
}

// On success the entry takes over the pixels of img and the caller must not free them; on null
// they remain the caller's. Duplicates are not looked for, so figur_suchen has to come first. An
// image without pixels is kept too, which records a failure or an empty figure.
FIGUR_EINTRAG* figur_behalten(const FIGUR_SCHLUESSEL* s, const PLAT_STEMPEL* st, const DVI_DOC* doc,
                              const MFDB* img) {
    uint64_t bytes = sizeof(FIGUR_EINTRAG) + pixel_bytes(*img);
    // Refused before figuren_platz, which would otherwise throw out everything for an image that
    // cannot fit.
    if (bytes > MAX_FIGUREN_BYTES) return nullptr;
    figuren_platz(bytes);
    FIGUR_EINTRAG* e = (FIGUR_EINTRAG*)plat_alloc(sizeof(FIGUR_EINTRAG));
    if (!e) return nullptr;
    e->s = *s;
    e->stempel = *st;
    e->img = *img;
    e->doc = doc;
    e->hash = schluessel_hash(s);
    if (!einhaengen(&eintraege, e)) {
        // Only the record is freed; the pixels it points to still belong to the caller.
        plat_free(e);
        return nullptr;
    }
    zaehler.bytes += bytes;
    if (zaehler.bytes > zaehler.hoechstens) zaehler.hoechstens = zaehler.bytes;
    zaehler.eintraege = eintraege.anzahl;
    return e;
}

// Finds the record of a file and marks it as just used, or makes one if `anlegen` is set. Null
// also means no memory or a name too long for the field, so callers test the result before using
// its flags.
FIGUR_DATEI* figur_datei(const char* kennung, bool anlegen) {
    uint32_t h = fnv_bytes(FNV_ANFANG, kennung);
    for (FIGUR_DATEI* d = dateien.faecher ? dateien.fach[h & (dateien.faecher - 1)] : nullptr; d; d = d->im_fach) {
        ++zaehler.vergleiche;
        if (d->hash != h || std::strcmp(d->kennung, kennung) != 0) continue;
        nach_vorn(&dateien, d);
        return d;
    }
    if (!anlegen || std::strlen(kennung) >= sizeof(FIGUR_DATEI::kennung)) return nullptr;
    // The flags kept in the oldest record go with it, so that file can be reported again.
    if (dateien.anzahl >= MAX_FIGUR_DATEIEN && dateien.aeltester) datei_weg(dateien.aeltester);
    FIGUR_DATEI* d = (FIGUR_DATEI*)plat_alloc(sizeof(FIGUR_DATEI));
    if (!d) return nullptr;
    std::strcpy(d->kennung, kennung);
    d->hash = h;
    if (!einhaengen(&dateien, d)) {
        plat_free(d);
        return nullptr;
    }
    zaehler.dateien = dateien.anzahl;
    return d;
}

int figur_pixel_frei() {
    // Goes from the oldest towards the newest and gives up one image per call; the caller repeats
    // until it gets 0.
    for (FIGUR_EINTRAG* e = eintraege.aeltester; e; e = e->juenger) {
        if (!e->img.fd_addr) continue;  // failures hold no pixels
        eintrag_weg(e);
        return 1;
    }
    return 0;
}

void figuren_des_dokuments_frei(const DVI_DOC* doc) {
    for (FIGUR_EINTRAG* e = eintraege.aeltester; e;) {
        // Read before eintrag_weg frees e.
        FIGUR_EINTRAG* weiter = e->juenger;
        if (e->doc == doc) eintrag_weg(e);
        e = weiter;
    }
}

void figuren_alle_frei() {
    while (eintraege.aeltester) eintrag_weg(eintraege.aeltester);
    while (dateien.aeltester) datei_weg(dateien.aeltester);
    // The buckets go last, since aushaengen still walks them for each entry. The cleared tables
    // start again at ERSTE_FAECHER, and the counters, the peak included, at zero.
    plat_free(eintraege.fach);
    plat_free(dateien.fach);
    eintraege = TABELLE<FIGUR_EINTRAG>{};
    dateien = TABELLE<FIGUR_DATEI>{};
    zaehler = FIGUREN_ZAEHLER{};
}
