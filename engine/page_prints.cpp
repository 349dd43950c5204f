// Page fingerprints: FNV-1a over each page's commands, fonts by what they
// are rather than by their number.
#include "engine/page_prints.h"

#include <cstdio>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/pages.h"
#include "engine/special_walk.h"
#include "fonts/font_table.h"

namespace {

const uint64_t FNV_ANFANG = 14695981039346656037ull;
const uint64_t FNV_PRIM = 1099511628211ull;

const int NOP = 138, BOP = 139, EOP = 140;
const int FNT_NUM_0 = 171, FNT1 = 235, XXX1 = 239, FNT_DEF1 = 243;
// bop c0[4] ... c9[4] p[4]
const int32_t BOP_LAENGE = 45;
const int32_t PUFFER = 8192;

void mische(uint64_t* h, uint32_t wert) {
    for (int i = 0; i < 4; ++i) {
        *h ^= (wert >> (8 * i)) & 0xffu;
        *h *= FNV_PRIM;
    }
}

// The page's bytes, from the locked whole-file cache or the file through
// a buffer; never past `ende`.
struct LESER {
    const uint8_t* cache;  // the whole file, or null
    FHANDLE fh;
    int32_t pos, ende;
    uint8_t puffer[PUFFER];
    int32_t puffer_pos, puffer_n;  // file offset of the buffer, bytes in it
    bool eop;                      // the page ended with its eop
};

bool byte(LESER& l, uint32_t* b) {
    if (l.pos >= l.ende) return false;
    if (l.cache) {
        *b = l.cache[l.pos++];
        return true;
    }
    if (l.pos < l.puffer_pos || l.pos >= l.puffer_pos + l.puffer_n) {
        int32_t n = l.ende - l.pos < PUFFER ? l.ende - l.pos : PUFFER;
        if (Fseek(l.pos, l.fh, 0) != l.pos || Fread(l.fh, n, l.puffer) != n) return false;
        l.puffer_pos = l.pos;
        l.puffer_n = n;
    }
    *b = l.puffer[l.pos++ - l.puffer_pos];
    return true;
}

// n bytes (1 to 4) big-endian, unsigned.
bool zahl(LESER& l, int n, uint32_t* wert) {
    uint32_t w = 0, b;
    for (int i = 0; i < n; ++i) {
        if (!byte(l, &b)) return false;
        w = (w << 8) | b;
    }
    *wert = w;
    return true;
}

// n bytes into the fingerprint.
bool mische_bytes(LESER& l, uint64_t* h, uint32_t n) {
    uint32_t b;
    for (uint32_t i = 0; i < n; ++i) {
        if (!byte(l, &b)) return false;
        *h ^= b;
        *h *= FNV_PRIM;
    }
    return true;
}

bool ueberspringen(LESER& l, uint32_t n) {
    if (n > (uint32_t)(l.ende - l.pos)) return false;
    l.pos += (int32_t)n;
    return true;
}

// A font by its definition: name, check sum and sizes.
void mische_font(DVI_DOC* doc, uint64_t* h, uint32_t id) {
    int32_t i = suche_font(doc, (int32_t)id);
    if (i < 0 || !doc->fonts[i]) {
        mische(h, id);  // undefined: by its number
        return;
    }
    const fnts* f = doc->fonts[i];
    for (int k = 0; k < FONT_ERSATZ && f->name[k]; ++k) mische(h, (uint8_t)f->name[k]);
    mische(h, (uint32_t)f->chk_sum);
    mische(h, (uint32_t)(f->vf_groessen ? f->vf_at_size : f->at_size));
    mische(h, (uint32_t)(f->vf_groessen ? f->vf_de_size : f->de_size));
}

// One command into the fingerprint: false at the page's end or where the
// bytes run out or make no sense (the page's fingerprint stops there).
bool befehl(DVI_DOC* doc, LESER& l, uint64_t* h) {
    uint32_t c, n;
    if (!byte(l, &c)) return false;
    if (c == (uint32_t)EOP) {
        l.eop = true;
        return false;
    }
    if (c == (uint32_t)NOP) return true;
    if (c >= (uint32_t)FNT_DEF1 && c < (uint32_t)FNT_DEF1 + 4) {
        // fnt_def k[1-4] c[4] s[4] d[4] a[1] l[1] n[a+l]: not part of the
        // page, whichever number and command size it has.
        uint32_t a, ln;
        if (!ueberspringen(l, c - FNT_DEF1 + 1 + 12) || !zahl(l, 1, &a) || !zahl(l, 1, &ln)) return false;
        return ueberspringen(l, a + ln);
    }
    // A font selection by the font, whichever number and command size.
    *h ^= c >= (uint32_t)FNT_NUM_0 && c < (uint32_t)XXX1 ? (uint32_t)FNT_NUM_0 : c;
    *h *= FNV_PRIM;
    if (c == (uint32_t)BOP) return false;
    if (c >= (uint32_t)FNT_NUM_0 && c < (uint32_t)FNT1) {
        mische_font(doc, h, c - FNT_NUM_0);
        return true;
    }
    if (c >= (uint32_t)FNT1 && c < (uint32_t)XXX1) {
        if (!zahl(l, (int)(c - FNT1 + 1), &n)) return false;
        mische_font(doc, h, n);
        return true;
    }
    // Characters, rules, push, pop and the movements: their parameters.
    int32_t fest = dvi_parameter_laenge((int)c);
    if (fest >= 0) return mische_bytes(l, h, (uint32_t)fest);
    if (c < (uint32_t)FNT_DEF1) {
        if (!zahl(l, (int)(c - XXX1 + 1), &n)) return false;
        mische(h, n);
        return mische_bytes(l, h, n);
    }
    return false;  // pre, post, post_post or an undefined command
}

uint64_t abdruck(DVI_DOC* doc, LESER& l, const SEITE* s, int32_t datei_ende) {
    uint64_t h = FNV_ANFANG;
    mische(&h, (uint32_t)doc->mag);
    mische(&h, (uint32_t)doc->hfkt);
    mische(&h, (uint32_t)doc->vfkt);
    l.pos = s->fpos + BOP_LAENGE;
    l.eop = false;
    l.ende = s->end_pos > s->fpos ? s->end_pos : datei_ende;
    if (l.ende > datei_ende) l.ende = datei_ende;
    while (befehl(doc, l, &h)) {
    }
    mische(&h, l.eop ? 1u : 0u);  // a page cut short differs from the whole one
    return h;
}

int32_t tabellen_seiten(const DVI_DOC* doc) {
    int32_t n = 0;
    while (doc->seiten && n < doc->limit_seiten && doc->seiten[n]) n++;
    return n;
}

}  // namespace

int16_t seiten_abdruecke(DVI_DOC* doc) {
    if (doc->abdruecke) plat_free(doc->abdruecke);
    doc->abdruecke = nullptr;
    doc->abdruck_zahl = 0;
    if (!doc->seiten) return -1;
    goto_page(doc, KEINE_SEITE);
    int32_t n = tabellen_seiten(doc);
    uint64_t* a = (uint64_t*)alloc_retry(doc, sizeof(uint64_t) * (size_t)(n > 0 ? n : 1), 8000);
    if (!a) return -1;
    LESER* l = (LESER*)alloc_retry(doc, sizeof(LESER), 16000);
    if (!l) {
        plat_free(a);
        return -1;
    }
    bool gesperrt = false, geoeffnet = false;
    int32_t ende = 0;
    if (doc->cache_all && doc->cache_hdl) {
        if (!doc->cache) {
            doc->cache = (uint8_t*)plat_global_lock(doc->cache_hdl);
            gesperrt = doc->cache != nullptr;
        }
        l->cache = doc->cache;
        ende = doc->clen;
    }
    if (!l->cache) {
        l->fh = Fopen(doc->datei, 0);
        geoeffnet = l->fh != INVALID_FHANDLE;
        ende = geoeffnet ? Fseek(0, l->fh, 2) : 0;
    }
    if (l->cache || geoeffnet) {
        for (int32_t i = 0; i < n; ++i) a[i] = abdruck(doc, *l, doc->seiten[i], ende);
        doc->abdruecke = a;
        doc->abdruck_zahl = n;
    } else {
        plat_free(a);
    }
    if (gesperrt) {
        plat_global_unlock(doc->cache_hdl);
        doc->cache = nullptr;
    }
    if (geoeffnet) Fclose(l->fh);
    plat_free(l);
    return doc->abdruecke ? 1 : -1;
}

bool seite_geaendert(const DVI_DOC* alt, const DVI_DOC* neu, int32_t seite) {
    if (!alt->abdruecke || !neu->abdruecke) return true;
    if (seite < 0 || seite >= alt->abdruck_zahl || seite >= neu->abdruck_zahl) return true;
    return alt->abdruecke[seite] != neu->abdruecke[seite];
}

int32_t geaenderte_seiten(const DVI_DOC* alt, const DVI_DOC* neu, int32_t* erste) {
    int32_t n = alt->abdruck_zahl > neu->abdruck_zahl ? alt->abdruck_zahl : neu->abdruck_zahl;
    int32_t zahl = 0;
    *erste = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (!seite_geaendert(alt, neu, i)) continue;
        if (*erste < 0) *erste = i;
        zahl++;
    }
    return zahl;
}

void aenderungs_meldung(const DVI_DOC* alt, const DVI_DOC* neu, char* text, int groesse) {
    int32_t erste = -1;
    int32_t zahl = geaenderte_seiten(alt, neu, &erste);
    if (zahl == 0) {
        std::snprintf(text, (size_t)groesse, "Keine Seite geändert!");
        return;
    }
    int32_t letzte = erste;
    while (letzte + 1 < erste + zahl && seite_geaendert(alt, neu, letzte + 1)) letzte++;
    long von = (long)erste + 1, bis = (long)letzte + 1, weitere = (long)zahl - 1;
    int n;
    if (zahl == 1)
        n = std::snprintf(text, (size_t)groesse, "Seite %ld geändert", von);
    else if (letzte == erste + zahl - 1)
        n = std::snprintf(text, (size_t)groesse, "Seiten %ld bis %ld geändert", von, bis);
    else
        n = std::snprintf(text, (size_t)groesse, "Seite %ld und %ld weitere geändert", von, weitere);
    if (n < 0 || n >= groesse) return;
    long mehr = (long)neu->abdruck_zahl - (long)alt->abdruck_zahl;
    long betrag = mehr < 0 ? -mehr : mehr;
    if (mehr == 0)
        std::snprintf(text + n, (size_t)(groesse - n), "!");
    else
        std::snprintf(text + n, (size_t)(groesse - n), ", %ld %s %s!", betrag, betrag == 1 ? "Seite" : "Seiten",
                      mehr > 0 ? "mehr" : "weniger");
}
