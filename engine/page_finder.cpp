// The page finder: maps a page request (physical index or TeX's page
// number) to a physical index and builds the page table, at once from the
// postamble's chain of back pointers or page by page by scanning the file
// forward.
#include <cstring>

#include "core/alloc_retry.h"
#include "core/bytes.h"
#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/interpreter.h"
#include "engine/open_doc.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "fonts/font_table.h"

namespace {

const int BOP = 139, EOP = 140, PUSH = 141, POP = 142, PRE = 247, POST = 248, POST_POST = 249;
// bop c0[4] ... c9[4] p[4]
const int32_t BOP_LAENGE = 45;
// The smallest page: a bop and an eop.
const int32_t MIN_SEITE = BOP_LAENGE + 1;
// pre i[1] num[4] den[4] mag[4] k[1]: the first page cannot start earlier.
const int32_t PRE_LAENGE = 15;
const int32_t TABELLE_PLUS = 50;
// The chain list starts with room for 1000 pages and doubles as needed.
const int32_t KETTE_ANFANG = 1000;

// A chain walk or scan is running. The stream reader's state is shared by
// all documents, so a second one (from a window message handled at a
// yield) must not start meanwhile.
bool suche_laeuft = false;

// The request as it stands in the table now. "No such page" as a request
// never finds a page, even one whose counter happens to hold that value.
int32_t nachsehen(DVI_DOC* doc, int32_t nr) {
    if (nr == KEINE_SEITE || !doc->seiten) return KEINE_SEITE;
    if (doc->status.physikal) return seite_bei(doc, nr) ? nr : KEINE_SEITE;
    return find_page(doc, nr, 0);
}

void seite_freigeben(SEITE* s) {
    if (!s) return;
    free_bitmap(s);
    if (s->src_special) plat_free(s->src_special);
    plat_free(s);
}

// Locks the whole-file cache for a walk; true when this call locked it.
bool cache_sperren(DVI_DOC* doc) {
    if (!doc->cache_all || doc->cache) return false;
    doc->cache = (uint8_t*)plat_global_lock(doc->cache_hdl);
    doc->cache_end = doc->cache ? doc->cache + doc->clen : nullptr;
    return doc->cache != nullptr;
}

void cache_entsperren(DVI_DOC* doc, bool gesperrt) {
    if (!gesperrt) return;
    if (doc->cache_all && doc->cache) plat_global_unlock(doc->cache_hdl);
    doc->cache = doc->cp = doc->cache_end = nullptr;
}

// ---- The table from the chain of back pointers ----

struct KETTENGLIED {
    int32_t fpos;     // the page's bop
    int32_t nr;       // its counter 0
    int32_t zurueck;  // its back pointer
};

struct KETTE {
    KETTENGLIED* glied;
    int32_t anzahl;
    int32_t platz;
};

bool kette_anhaengen(DVI_DOC* doc, KETTE* k, const KETTENGLIED& g) {
    if (k->anzahl == k->platz) {
        int32_t neu = k->platz ? (k->platz > INT32_MAX / 2 ? INT32_MAX : 2 * k->platz) : KETTE_ANFANG;
        if (neu <= k->platz) return false;
        KETTENGLIED* p = (KETTENGLIED*)alloc_retry(doc, sizeof(KETTENGLIED) * (size_t)neu, 64000);
        if (!p) return false;
        if (k->glied) {
            std::memcpy(p, k->glied, sizeof(KETTENGLIED) * (size_t)k->anzahl);
            plat_free(k->glied);
        }
        k->glied = p;
        k->platz = neu;
    }
    k->glied[k->anzahl++] = g;
    return true;
}

// The bop at offset b: counter 0 and back pointer. False when no bop
// stands there inside the file. Without the whole-file cache (also when
// memory reclamation gave it up during the walk) the file is opened once
// and `geoeffnet` set.
bool bop_lesen(DVI_DOC* doc, int32_t b, KETTENGLIED* g, bool* geoeffnet) {
    uint8_t bop[BOP_LAENGE];
    if (doc->cache_all && doc->cache) {
        if (b < 0 || (int64_t)b + BOP_LAENGE > doc->clen) return false;
        std::memcpy(bop, doc->cache + b, BOP_LAENGE);
    } else {
        if (!doc->fh) {
            FHANDLE h = Fopen(doc->datei, 0);
            if (h == INVALID_FHANDLE) return false;
            doc->fh = h;
            *geoeffnet = true;
        }
        if (dvi_lesen(doc->fh, b, BOP_LAENGE, bop) != BOP_LAENGE) return false;
    }
    if (bop[0] != BOP) return false;
    uint8_t* p = bop + 1;
    g->fpos = b;
    g->nr = get_long(&p);
    p = bop + 41;
    g->zurueck = get_long(&p);
    return true;
}

// Follows the whole chain from the last page to the first. Every back
// pointer must lead strictly backwards by at least one page, so the walk
// ends on any file. False (after the report) when the chain is damaged.
bool kette_lesen(DVI_DOC* doc, KETTE* k) {
    bool gesperrt = cache_sperren(doc);
    bool geoeffnet = false, heil = true, speicher = true;
    int32_t b = doc->last_bop;
    while (heil) {
        KETTENGLIED g;
        if (!bop_lesen(doc, b, &g, &geoeffnet)) {
            heil = false;
        } else if (!kette_anhaengen(doc, k, g)) {
            heil = speicher = false;  // reported by the allocation
        } else if (g.zurueck == -1) {
            break;  // the file's first page
        } else if (g.zurueck < PRE_LAENGE || (int64_t)g.zurueck + MIN_SEITE > b) {
            heil = false;
        } else {
            b = g.zurueck;
        }
    }
    cache_entsperren(doc, gesperrt);
    if (geoeffnet) {
        Fclose(doc->fh);
        doc->fh = 0;
    }
    if (!heil && speicher) Tos_Fatal(doc, 0, 3210);
    return heil;
}

// Entry j of the new table: the record of the old table for this page, if
// there is one, else a new one. The old table is in file order, so one
// pass over it (`alt`, from index *o on) finds every record that can be
// kept; records it passes are released.
SEITE* nimm_seite(DVI_DOC* doc, SEITE** alt, int32_t alt_n, int32_t* o, const KETTENGLIED& g, int32_t ende) {
    while (*o < alt_n && (!alt[*o] || alt[*o]->fpos < g.fpos)) {
        seite_freigeben(alt[*o]);
        alt[(*o)++] = nullptr;
    }
    SEITE* s = nullptr;
    if (*o < alt_n && alt[*o]->fpos == g.fpos) {
        s = alt[*o];
        alt[(*o)++] = nullptr;
        if (s->end_pos > 0) return s;
    } else {
        s = (SEITE*)alloc_retry(doc, sizeof(SEITE), 8000);
        if (!s) return nullptr;
        s->fpos = g.fpos;
    }
    s->last_fpos = g.zurueck;
    s->nr = g.nr;
    s->end_pos = ende;
    return s;
}

// The table from the chain: false when the chain is damaged or no memory
// is left; the old table then stays.
bool tabelle_aus_kette(DVI_DOC* doc) {
    KETTE k = {nullptr, 0, 0};
    bool heil = kette_lesen(doc, &k);
    SEITE** neu = nullptr;
    if (heil && k.anzahl > 0) neu = (SEITE**)alloc_retry(doc, sizeof(SEITE*) * (size_t)k.anzahl, 8000);
    if (!neu) {
        if (k.glied) plat_free(k.glied);
        return false;
    }
    int32_t n = k.anzahl, o = 0;
    SEITE** alt = doc->seiten;
    int32_t alt_n = alt ? doc->limit_seiten : 0;
    // The chain runs from the last page back to the first.
    for (int32_t j = 0; j < n; ++j) {
        const KETTENGLIED& g = k.glied[n - 1 - j];
        int32_t ende = j + 1 < n ? k.glied[n - 2 - j].fpos : doc->last_bop + doc->last_len;
        neu[j] = nimm_seite(doc, alt, alt_n, &o, g, ende);
    }
    for (; o < alt_n; ++o) seite_freigeben(alt[o]);
    if (alt) plat_free(alt);
    plat_free(k.glied);
    doc->seiten = neu;
    doc->limit_seiten = n;
    return true;
}

// ---- The forward scan ----

struct SCAN {
    DVI_DOC* doc;
    uint8_t* ptr;     // the stream reader's read pointer
    int32_t nr;       // the request
    int32_t i;        // next table entry to fill
    int32_t begin;    // bop of the previous page, -1 before the first
    SEITE* neu;       // record under construction
    bool neu_alt;     // it is the incomplete record of entry i
    int32_t tiefe;    // push nesting on the page
    bool gesperrt;    // the scan locked the whole-file cache
};

enum { WEITER, ENDE };

bool lies(SCAN* s, int n, uint32_t* v) {
    uint32_t x = 0;
    for (int j = 0; j < n; ++j) {
        int16_t c = sgetchar(s->doc, &s->ptr);
        if (c < 0) return false;
        x = (x << 8) | (uint32_t)c;
    }
    *v = x;
    return true;
}

bool im_block(const uint8_t* p, const uint8_t* block, int64_t len) {
    if (!p || !block) return false;
    uintptr_t a = (uintptr_t)block, x = (uintptr_t)p;
    return x >= a && x <= a + (uintptr_t)len;
}

// Goes on reading at file offset `ziel`: inside the bytes at hand when it
// lies there, else the next read refills the stream buffer. False when
// the offset cannot be a file offset.
bool springen(SCAN* s, int64_t ziel) {
    if (ziel < 0 || ziel > INT32_MAX) return false;
    DVI_DOC* doc = s->doc;
    int64_t weg = ziel - sposition;
    if (doc->cache_all && doc->cache && ziel < doc->clen)
        s->ptr = doc->cache + ziel;
    else if (weg >= 0 && im_block(s->ptr, scache, sclen) && weg <= (int64_t)(scache + sclen - s->ptr))
        s->ptr += weg;
    else
        s->ptr = nullptr;
    sposition = (int32_t)ziel;
    return true;
}

bool ueberspringen(SCAN* s, uint32_t n) { return springen(s, (int64_t)sposition + n); }

bool tabelle_wachsen(DVI_DOC* doc, int32_t n) {
    SEITE** neu = (SEITE**)alloc_retry(doc, sizeof(SEITE*) * (size_t)n, 32000);
    if (!neu) return false;
    if (doc->seiten) {
        std::memcpy(neu, doc->seiten, sizeof(SEITE*) * (size_t)doc->limit_seiten);
        plat_free(doc->seiten);
    }
    doc->seiten = neu;
    doc->limit_seiten = n;
    return true;
}

void unfertige_weg(SCAN* s) {
    if (s->neu && !s->neu_alt) plat_free(s->neu);
    s->neu = nullptr;
    s->neu_alt = false;
}

// bop: a new record for entry i, or a jump over pages already known.
int scan_bop(SCAN* s) {
    DVI_DOC* doc = s->doc;
    unfertige_weg(s);  // a page without its eop
    if (s->i >= doc->limit_seiten) {
        if (!tabelle_wachsen(doc, s->i + TABELLE_PLUS)) return ENDE;
    } else if (doc->seiten[s->i] && doc->seiten[s->i]->end_pos > 0) {
        int32_t hier = sposition - 1;
        while (s->i < doc->limit_seiten && doc->seiten[s->i] && doc->seiten[s->i]->end_pos > 0) ++s->i;
        SEITE* letzte = doc->seiten[s->i - 1];
        // Only ever forwards: a table that says otherwise is not followed.
        if (letzte->end_pos <= hier) return ENDE;
        s->begin = letzte->fpos;
        return springen(s, letzte->end_pos) ? WEITER : ENDE;
    }
    SEITE* r = doc->seiten[s->i];
    s->neu_alt = r != nullptr;
    if (!r) r = (SEITE*)alloc_retry(doc, sizeof(SEITE), 32000);
    if (!r) return ENDE;
    s->neu = r;
    r->last_fpos = s->begin;
    s->begin = sposition - 1;
    // A bitmap drawn for another place in the file is not this page's.
    if (s->neu_alt && r->fpos != s->begin) free_bitmap(r);
    r->fpos = s->begin;
    r->end_pos = 0;
    uint32_t c0;
    if (!lies(s, 4, &c0) || !ueberspringen(s, 40)) return ENDE;
    r->nr = (int32_t)c0;
    s->tiefe = 0;
    return WEITER;
}

// The file has grown beyond the bytes cached at opening: from now on its
// bytes come from the file.
void cache_aufgeben(SCAN* s) {
    DVI_DOC* doc = s->doc;
    if (doc->cache) plat_global_unlock(doc->cache_hdl);
    if (doc->cache_hdl) plat_global_free(doc->cache_hdl);
    doc->cache_hdl = 0;
    doc->cache = doc->cp = doc->cache_end = nullptr;
    doc->cache_all = 0;
    s->gesperrt = false;
    s->ptr = nullptr;
}

int scan_eop(SCAN* s) {
    DVI_DOC* doc = s->doc;
    if (!s->neu) return WEITER;  // an eop outside a page
    SEITE* r = s->neu;
    r->end_pos = sposition;
    doc->seiten[s->i] = r;
    s->neu = nullptr;
    s->neu_alt = false;
    // Only a cache this scan locked itself: whoever else holds it reads on.
    if (doc->cache_all && s->gesperrt && sposition >= doc->clen) cache_aufgeben(s);
    if (s->nr != KEINE_SEITE && (doc->status.physikal ? s->i == s->nr : r->nr == s->nr)) return ENDE;
    ++s->i;
    return WEITER;
}

int scan_font_def(SCAN* s, int n) {
    DVI_DOC* doc = s->doc;
    uint32_t k, c, gr, d, a, l;
    if (!lies(s, n, &k)) return ENDE;
    if (suche_font(doc, (int32_t)k) >= 0) {
        if (!ueberspringen(s, 12) || !lies(s, 1, &a) || !lies(s, 1, &l)) return ENDE;
        return ueberspringen(s, a + l) ? WEITER : ENDE;
    }
    if (!lies(s, 4, &c) || !lies(s, 4, &gr) || !lies(s, 4, &d) || !lies(s, 1, &a) || !lies(s, 1, &l))
        return ENDE;
    char name[512];
    uint32_t j = 0;
    for (; j < a + l; ++j) {
        int16_t b = sgetchar(doc, &s->ptr);
        if (b < 0) return ENDE;
        name[j] = (char)b;
    }
    name[j] = 0;
    // A font array that cannot grow has been reported by the allocation.
    neuer_font(doc, (int32_t)k, (int32_t)c, (int32_t)gr, (int32_t)d, name, 0);
    return WEITER;
}

// Parameter bytes of the commands that the scan only passes over; -1 for
// the others.
int parameter(int c) {
    if (c < 128 || c == 138 || (c >= 171 && c <= 234) || c >= 250) return 0;
    if (c <= 131) return c - 127;
    if (c == 132 || c == 137) return 8;
    if (c <= 136) return c - 132;
    if (c >= 143 && c <= 146) return c - 142;
    if (c >= 147 && c <= 151) return c - 147;
    if (c >= 152 && c <= 156) return c - 152;
    if (c >= 157 && c <= 160) return c - 156;
    if (c >= 161 && c <= 165) return c - 161;
    if (c >= 166 && c <= 170) return c - 166;
    if (c >= 235 && c <= 238) return c - 234;
    return -1;
}

int scan_befehl(SCAN* s, int c) {
    int n = parameter(c);
    if (n >= 0) return ueberspringen(s, (uint32_t)n) ? WEITER : ENDE;
    uint32_t k;
    switch (c) {
    case BOP: return scan_bop(s);
    case EOP: return scan_eop(s);
    case PUSH:
        if (++s->tiefe > s->doc->max_ptr) stack_vergroessern(s->doc, 128);
        LetTheOtherDoSomething();
        return WEITER;
    case POP:
        if (s->tiefe > 0) --s->tiefe;
        LetTheOtherDoSomething();
        return WEITER;
    case PRE:
        if (!ueberspringen(s, 13) || !lies(s, 1, &k)) return ENDE;
        return ueberspringen(s, k) ? WEITER : ENDE;
    case POST:
    case POST_POST: s->doc->status.all = 1; return ENDE;
    default: break;
    }
    if (c >= 239 && c <= 242) {
        if (!lies(s, c - 238, &k)) return ENDE;
        return ueberspringen(s, k) ? WEITER : ENDE;
    }
    return scan_font_def(s, c - 242);
}

void scan_anfang(SCAN* s) {
    DVI_DOC* doc = s->doc;
    s->i = 0;
    while (s->i < doc->limit_seiten && doc->seiten && doc->seiten[s->i] && doc->seiten[s->i]->end_pos > 0) ++s->i;
    if (s->i > 0) {
        s->begin = doc->seiten[s->i - 1]->fpos;
        sposition = doc->seiten[s->i - 1]->end_pos;
    } else {
        s->begin = -1;
        sposition = 0;
    }
    s->gesperrt = cache_sperren(doc);
    s->ptr = (doc->cache_all && doc->cache && sposition < doc->clen) ? doc->cache + sposition : nullptr;
}

void vorwaerts_suchen(DVI_DOC* doc, int32_t nr) {
    int32_t gemerkt = sposition;
    free_scache();
    bool fh_da = doc->fh != 0;
    SCAN s = {doc, nullptr, nr, 0, -1, nullptr, false, 0, false};
    scan_anfang(&s);
    for (;;) {
        int16_t c = sgetchar(doc, &s.ptr);
        if (c < 0 || scan_befehl(&s, c) == ENDE) break;
    }
    unfertige_weg(&s);
    cache_entsperren(doc, s.gesperrt);
    if (!fh_da && doc->fh) {
        Fclose(doc->fh);
        doc->fh = 0;
    }
    free_scache();
    sposition = gemerkt;
}

}  // namespace

int32_t goto_page(DVI_DOC* doc, int32_t nr) {
    if (nr != KEINE_SEITE && doc->seiten) {
        int32_t i = nachsehen(doc, nr);
        if (i != KEINE_SEITE) return i;
    }
    if (doc->status.all || suche_laeuft) return nachsehen(doc, nr);
    suche_laeuft = true;
    // Window messages handled at the scan's yields must not start a page.
    uint32_t lesend = doc->status.reading;
    doc->status.reading = 1;
    if (doc->last_bop > 0 && tabelle_aus_kette(doc)) {
        doc->status.all = 1;
    } else {
        // A chain that cannot be followed is not tried again: the file is
        // scanned now and on later requests.
        doc->last_bop = 0;
        vorwaerts_suchen(doc, nr);
    }
    doc->status.reading = lesend;
    suche_laeuft = false;
    return nachsehen(doc, nr);
}

int32_t goto_tex_page(DVI_DOC* doc, int32_t nr) {
    if (nr == KEINE_SEITE) return KEINE_SEITE;
    uint32_t modus = doc->status.physikal;
    doc->status.physikal = 0;
    int32_t i = goto_page(doc, nr);
    doc->status.physikal = modus;
    return i;
}

int32_t goto_position(DVI_DOC* doc, int32_t n) {
    if (n < 1 || !doc->seiten) return KEINE_SEITE;
    int32_t i = n - 1;
    if (i >= doc->limit_seiten || !doc->seiten[i]) goto_page(doc, KEINE_SEITE);
    return i < doc->limit_seiten && doc->seiten[i] ? i : KEINE_SEITE;
}
