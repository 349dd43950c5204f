// Reading a font's data into memory and building the character table of
// a PK font from its character preambles. Rasters stay packed in `img`.
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "fonts/font_table.h"
#include "fonts/pk_font.h"
#include "fonts/pk_format.h"
#include "fonts/vfont.h"
#include "platform/platform.h"

namespace {

const int32_t PK_ID = 89;

bool gueltig(FHANDLE h) { return h != INVALID_FHANDLE && h != 0; }

// Reads the font's bytes (the whole file, or its stretch of a library)
// into img. 1 done, 0 memory exhausted, -1 the file cannot be opened.
int datei_lesen(DVI_DOC* doc, fnts* fnt) {
    FHANDLE h = Fopen(fnt->datei, 0);
    if (!gueltig(h)) {
        Tos_Fatal(doc, 0, 3208);
        return -1;
    }
    int32_t groesse = Fseek(0, h, 2);
    if (groesse < 0) groesse = 0;
    int32_t anfang = 0, L = groesse;
    if (fnt->status.flib) {
        // A library entry never reaches past the end of the library file.
        anfang = fnt->offset < 0 ? 0 : fnt->offset > groesse ? groesse : fnt->offset;
        L = fnt->len < 0 ? 0 : fnt->len;
        if (L > groesse - anfang) L = groesse - anfang;
    }
    Fseek(anfang, h, 0);
    uint8_t* buf = (uint8_t*)alloc_retry(doc, L > 0 ? (size_t)L : 1, FONT_FREI);
    if (!buf) {
        Fclose(h);
        return 0;
    }
    int32_t gelesen = 0;
    while (gelesen < L) {
        int32_t n = Fread(h, L - gelesen, buf + gelesen);
        if (n <= 0) break;
        gelesen += n;
    }
    Fclose(h);
    fnt->img = buf;
    fnt->len = gelesen;
    return 1;
}

// Table under construction.
struct TABELLE {
    ZCHN* z;
    int32_t kapazitaet;
    int32_t S, E;  // lowest and highest code seen
};

int tabelle_wachsen(DVI_DOC* doc, TABELLE* t, int32_t cc) {
    int32_t neu = (cc / 256 + 1) * 256;
    ZCHN* z = (ZCHN*)alloc_retry(doc, sizeof(ZCHN) * (size_t)neu, FONT_FREI);
    if (!z) return 0;
    memcpy(z, t->z, sizeof(ZCHN) * (size_t)t->kapazitaet);
    plat_free(t->z);
    t->z = z;
    t->kapazitaet = neu;
    return 1;
}

// Width scaling parameters from the at size: a, z and the shift b = 8 - a.
struct SKALA {
    int32_t a, z, b;
};

SKALA skala(int32_t at_size) {
    SKALA s{4, at_size, 0};
    while (s.z > 8388608) {
        s.z >>= 1;
        s.a++;
    }
    s.b = 8 - s.a;
    return s;
}

// Parser state over img.
struct PK_LESER {
    DVI_DOC* doc;
    fnts* fnt;
    const uint8_t* img;
    int64_t len;
    int64_t pos;
    SKALA sk;
    int gemeldet;  // 3221 is reported once per reading
    int pre;       // the preamble has been read
    int ohne_speicher;  // the table could not grow
};

void defekt(PK_LESER* r) {
    if (!r->gemeldet) Tos_Fatal(r->doc, (int32_t)r->pos, 3221);
    r->gemeldet = 1;
}

// pre 247 i[1] k[1] x[k] ds[4] cs[4] hppp[4] vppp[4]. Result 0 if truncated.
int preamble(PK_LESER* r) {
    if (r->pos + 2 > r->len) return 0;
    if (r->img[r->pos] != PK_ID) defekt(r);
    int64_t k = r->img[r->pos + 1];
    int64_t p = r->pos + 2 + k;
    if (p + 16 > r->len) return 0;
    fnts* f = r->fnt;
    f->de_size = (int32_t)pk_zahl(r->img + p, 4);
    f->font_space = f->at_size / 6;
    r->sk = skala(f->at_size);
    int32_t cs = (int32_t)pk_zahl(r->img + p + 4, 4);
    if (f->chk_sum != 0 && cs != f->chk_sum) Warning(3242);
    r->pos = p + 16;
    return 1;
}

// Scaled width of a character whose preamble is k.
int32_t breite(PK_LESER* r, const PK_KOPF* k) {
    const uint8_t* p = r->img + k->tfm_p;
    int32_t t = get_vf_long(r->sk.b, r->sk.z, p);
    if ((k->flag & 7) == 7 && p[0] != 0)
        t = (int32_t)((uint32_t)t - ((uint32_t)r->sk.z << r->sk.a));
    return t;
}

// A character's claims are plausible and its bitmap raster is complete.
int zeichen_plausibel(const PK_KOPF* k) {
    if (k->cc < 0 || k->cc > PK_MAX_CODE) return 0;
    if (k->w < 0 || k->h < 0 || k->w > PK_MAX_SEITE || k->h > PK_MAX_SEITE) return 0;
    if ((k->w + 7) / 8 * k->h > PK_MAX_GLYPH_BYTES) return 0;
    if ((k->flag >> 4) == 14 && (k->w * k->h + 7) / 8 > k->ende - k->voff_pos - 1) return 0;
    return 1;
}

// Character packet at r->pos (the flag byte). Result 0 to stop reading.
int zeichen(PK_LESER* r, TABELLE* t) {
    // Widths need the preamble's scaling: without it this is no PK file.
    if (!r->pre) {
        defekt(r);
        return 0;
    }
    PK_KOPF k;
    if (!pk_kopf_lesen(r->img, r->len, r->pos, &k)) {
        defekt(r);
        return 0;
    }
    r->pos = k.ende;
    if (!zeichen_plausibel(&k)) {
        defekt(r);
        return 1;
    }
    int32_t cc = (int32_t)k.cc;
    if (cc >= t->kapazitaet && !tabelle_wachsen(r->doc, t, cc)) {
        r->ohne_speicher = 1;
        return 0;
    }
    if (cc < t->S) t->S = cc;
    if (cc > t->E) t->E = cc;
    ZCHN* z = &t->z[cc];
    if (z->daten) plat_free(z->daten);
    memset(z, 0, sizeof *z);
    z->nr = cc;
    z->w = (int32_t)k.w;
    z->h = (int32_t)k.h;
    z->dx = k.hoff;
    z->dy = k.voff;
    z->tfm = breite(r, &k);
    z->fpos = (int32_t)k.voff_pos;
    z->flag = (int16_t)k.flag;
    return 1;
}

// One command between packets. Result 0 to stop reading.
int befehl(PK_LESER* r, TABELLE* t) {
    int32_t b = r->img[r->pos];
    if (b < 240) return zeichen(r, t);
    r->pos++;
    if (b <= 243) {  // xxx1..xxx4 k[1..4] x[k]
        int n = b - 239;
        if (r->pos + n > r->len) return defekt(r), 0;
        int64_t k = pk_zahl(r->img + r->pos, n);
        r->pos += n;
        if (k > r->len - r->pos) return defekt(r), 0;
        r->pos += k;
        return 1;
    }
    if (b == 244) {  // yyy y[4]
        if (r->pos + 4 > r->len) return defekt(r), 0;
        r->pos += 4;
        return 1;
    }
    if (b == 246) return 1;  // no_op
    if (b == 247) {
        if (!preamble(r)) return defekt(r), 0;
        r->pre = 1;
        return 1;
    }
    // 248..255: nothing after an undefined command can be trusted.
    defekt(r);
    return 0;
}

// Moves codes S..E-1 to the front and gives back the unused entries.
void tabelle_abschliessen(fnts* fnt, TABELLE* t) {
    if (t->S > t->E) {  // no character at all
        plat_free(t->z);
        fnt->zeichen = nullptr;
        fnt->start = fnt->ende = 0;
        return;
    }
    int32_t S = t->S, E = t->E + 1, n = E - S;
    if (S > 0) memmove(t->z, t->z + S, sizeof(ZCHN) * (size_t)n);
    if (n != t->kapazitaet) {
        ZCHN* klein = (ZCHN*)plat_alloc(sizeof(ZCHN) * (size_t)n);
        if (klein) {
            memcpy(klein, t->z, sizeof(ZCHN) * (size_t)n);
            plat_free(t->z);
            t->z = klein;
        }
    }
    fnt->zeichen = t->z;
    fnt->start = S;
    fnt->ende = E;
}

}  // namespace

int pk_tabelle_bauen(DVI_DOC* doc, fnts* fnt) {
    TABELLE t{nullptr, 128, INT32_MAX, 0};
    t.z = (ZCHN*)alloc_retry(doc, sizeof(ZCHN) * 128, FONT_FREI);
    if (!t.z) return 0;
    PK_LESER r{doc, fnt, fnt->img, fnt->len, 0, skala(fnt->at_size), 0, 0, 0};
    while (r.pos < r.len && r.img[r.pos] != 245) {
        if (!befehl(&r, &t)) break;
    }
    if (r.ohne_speicher) {
        plat_free(t.z);
        return 0;
    }
    // An empty file, or one that is all specials, is no PK file either.
    if (!r.pre) defekt(&r);
    tabelle_abschliessen(fnt, &t);
    return 1;
}

// Without memory nothing of the font is kept, so that its next selection
// tries again instead of keeping a font without characters for good.
int16_t lese_font(DVI_DOC* doc, fnts* fnt) {
    protokoll_still();
    font_message(doc, "Lade Font:", fnt);
    // Data of an earlier reading is given back first; the status bits stay.
    if (fnt->zeichen || fnt->img) {
        FSTATUS st = fnt->status;
        font_free(doc, fnt);
        fnt->status = st;
    }
    // An unreadable font keeps an empty table: every character is unknown.
    fnt->zeichen = nullptr;
    fnt->start = fnt->ende = 0;
    fnt->font_space = fnt->at_size / 6;
    int32_t laenge = fnt->len;  // of a library entry; found again when read
    int gelesen = datei_lesen(doc, fnt);
    if (gelesen <= 0) {
        fnt->img = nullptr;
        fnt->len = fnt->status.flib ? laenge : 0;
        return (int16_t)gelesen;
    }
    if (fnt->status.vf) {
        lese_vfont(doc, fnt);
        return 1;
    }
    if (!pk_tabelle_bauen(doc, fnt)) {
        plat_free(fnt->img);
        fnt->img = nullptr;
        fnt->len = fnt->status.flib ? laenge : 0;
        fnt->zeichen = nullptr;
        fnt->start = fnt->ende = 0;
        return 0;
    }
    return 1;
}
