// Reading a virtual font: the preamble with the width scaling, one packet
// table entry per character packet, and the local fonts, each defined and
// located when the file is read and loaded on its first selection.
#include "fonts/vfont.h"

#include <cstdio>
#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "fonts/font_search.h"
#include "fonts/font_table.h"
#include "fonts/pk_font.h"
#include "fonts/pk_format.h"
#include "platform/platform.h"

namespace {

// Command bytes of a VF file.
const int32_t VF_LANG = 242;
const int32_t VF_FNT_DEF1 = 243;
const int32_t VF_PRE = 247;
const int32_t VF_POST = 248;

// Reader state over img.
struct VF_LESER {
    DVI_DOC* doc;
    fnts* fnt;
    const uint8_t* img;
    int64_t len;
    int64_t pos;
    int pre;  // the preamble has been read: the scaling is known
    int32_t n, m;           // packets and local fonts read
    int32_t lokal_platz;    // entries allocated in vfonts
    int gemeldet;           // 3210 is reported once per reading
    int post;               // the reading ended at post
};

// The file ends inside a command, or a command claims more bytes than
// the file has: what was read so far is kept.
int defekt(VF_LESER* r) {
    if (!r->gemeldet) Tos_Fatal(r->doc, (int32_t)r->pos, 3210);
    r->gemeldet = 1;
    return 0;
}

bool da(const VF_LESER* r, int64_t n) { return n >= 0 && r->pos + n <= r->len; }

// Width scaling from the at size: a = 4, z = at size; halve z until it
// is at most 2^23; the shift for widths is b = 8 - a.
void skalierung(fnts* f, int32_t at) {
    int32_t a = 4, z = at;
    while (z > 8388608) {
        z >>= 1;
        a++;
    }
    f->at_size = 8 - a;
    f->de_size = z;
}

// pre 247 i[1] k[1] x[k] cs[4] ds[4]. The sizes of the local fonts are
// given in their own units, so ds is not needed.
int preamble(VF_LESER* r) {
    if (!da(r, 2)) return defekt(r);
    int64_t k = r->img[r->pos + 1];
    r->pos += 2 + k;
    if (!da(r, 8)) return defekt(r);
    fnts* f = r->fnt;
    int32_t cs = (int32_t)pk_zahl(r->img + r->pos, 4);
    r->pos += 8;
    if (f->chk_sum != 0 && cs != f->chk_sum) WriteLN(r->doc, "Checksum falsch!");
    f->font_space = f->vf_at_size / 6;
    skalierung(f, f->vf_at_size);
    r->pre = 1;
    return 1;
}

// The local font table grows by VF_LOKAL_SCHRITT entries; 0 when it cannot.
int lokal_wachsen(VF_LESER* r) {
    fnts* f = r->fnt;
    int32_t neu = r->lokal_platz + VF_LOKAL_SCHRITT;
    fnts** t = (fnts**)plat_alloc(sizeof(fnts*) * (size_t)neu);
    int32_t* nr = (int32_t*)plat_alloc(sizeof(int32_t) * (size_t)neu);
    if (!t || !nr) {
        plat_free(t);
        plat_free(nr);
        Tos_Fatal(r->doc, 0, 3214);
        return 0;
    }
    if (f->vfonts) {
        memcpy(t, f->vfonts, sizeof(fnts*) * (size_t)r->m);
        memcpy(nr, f->vf_nummern, sizeof(int32_t) * (size_t)r->m);
        plat_free(f->vfonts);
        plat_free(f->vf_nummern);
    }
    f->vfonts = t;
    f->vf_nummern = nr;
    r->lokal_platz = neu;
    return 1;
}

// The local font's size in DVI units: s is a fraction of the virtual
// font's size (2^20 = 1.0), d is given like the preamble's ds in 2^-20 pt.
int32_t auf_int32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v; }

int32_t lokale_groesse(int32_t s, int32_t at) { return auf_int32(((int64_t)s * at) >> 20); }

// Magnification of a local font: the document's, times size / design size.
int32_t lokale_vergroesserung(int32_t mag, int32_t groesse, int32_t design) {
    if (design <= 0) return mag;
    return auf_int32((int64_t)mag * groesse / design);
}

// The document's record of a local font by name and sizes, made when no
// virtual font has defined it so far; null without memory. It is located
// only when a packet first selects it.
fnts* lokaler_font(DVI_DOC* doc, const char* name, int32_t c, int32_t at, int32_t de) {
    for (int32_t i = 0; i < doc->max_lokale; ++i) {
        fnts* f = doc->lokale[i];
        if (f->lokal_at == at && f->lokal_de == de && strcmp(f->lokal_name, name) == 0) return f;
    }
    if (doc->max_lokale >= doc->limit_lokale) {
        if (doc->limit_lokale > INT32_MAX / 2 - VF_LOKAL_SCHRITT) return nullptr;
        int32_t neu = doc->limit_lokale + 2 * VF_LOKAL_SCHRITT;
        fnts** t = (fnts**)alloc_retry(doc, sizeof(fnts*) * (size_t)neu, FONT_FREI);
        if (!t) return nullptr;
        if (doc->lokale) {
            memcpy(t, doc->lokale, sizeof(fnts*) * (size_t)doc->max_lokale);
            plat_free(doc->lokale);
        }
        doc->lokale = t;
        doc->limit_lokale = neu;
    }
    fnts* l = (fnts*)alloc_retry(doc, sizeof(fnts), FONT_FREI);
    if (!l) return nullptr;
    l->chk_sum = c;
    l->at_size = l->lokal_at = at;
    l->de_size = l->lokal_de = de;
    l->nachgeladen = 0;
    snprintf(l->lokal_name, sizeof l->lokal_name, "%s", name);
    snprintf(l->datei, sizeof l->datei, "%s", name);
    l->such_mag = lokale_vergroesserung(doc->mag, at, de);
    font_benennen(l, l->such_mag);
    doc->lokale[doc->max_lokale++] = l;
    return l;
}

// fnt_def1..4 243-246 k[1..4] c[4] s[4] d[4] a[1] l[1] n[a+l]
int font_definition(VF_LESER* r, int kn) {
    if (!da(r, kn + 14)) return defekt(r);
    const uint8_t* p = r->img + r->pos;
    int32_t k = (int32_t)pk_zahl(p, kn);
    p += kn;
    int32_t c = (int32_t)pk_zahl(p, 4), s = (int32_t)pk_zahl(p + 4, 4), d = (int32_t)pk_zahl(p + 8, 4);
    int64_t nl = (int64_t)p[12] + p[13];
    r->pos += kn + 14;
    if (!da(r, nl)) return defekt(r);
    char name[128];
    size_t n = (size_t)nl < sizeof name - 1 ? (size_t)nl : sizeof name - 1;
    memcpy(name, r->img + r->pos, n);
    name[n] = 0;
    r->pos += nl;
    // Without its table the definition cannot be kept; reading goes on,
    // and a packet that selects the font finds no such number.
    if (r->m >= r->lokal_platz && !lokal_wachsen(r)) return 1;
    fnts* l = lokaler_font(r->doc, name, c, lokale_groesse(s, r->fnt->vf_at_size), d / 16);
    if (!l) return 1;
    r->fnt->vfonts[r->m] = l;
    r->fnt->vf_nummern[r->m++] = k;
    return 1;
}

int packet_eintragen(VF_LESER* r, int32_t cc, int32_t tfm, int64_t anfang, int64_t pl) {
    fnts* f = r->fnt;
    if (r->n >= f->ende) {
        int32_t neu = f->ende + VF_PAKET_SCHRITT;
        ZCHN* t = (ZCHN*)alloc_retry(r->doc, sizeof(ZCHN) * (size_t)neu, FONT_FREI);
        if (!t) return 0;
        memcpy(t, f->zeichen, sizeof(ZCHN) * (size_t)f->ende);
        plat_free(f->zeichen);
        f->zeichen = t;
        f->ende = neu;
    }
    ZCHN* z = &f->zeichen[r->n++];
    z->nr = cc;
    z->dx = (int32_t)pl;
    z->tfm = tfm;
    z->fpos = (int32_t)anfang;
    return 1;
}

// long_char 242 pl[4] cc[4] tfm[4] dvi[pl]; short_char 0..241 pl cc[1]
// tfm[3] dvi[pl]. A width is a signed fraction of the design size.
int packet(VF_LESER* r, int32_t b) {
    int lang = b == VF_LANG;
    int kopf = lang ? 12 : 4;
    if (!da(r, kopf)) return defekt(r);
    const uint8_t* p = r->img + r->pos;
    int64_t pl = lang ? (int64_t)pk_zahl(p, 4) : b;
    int32_t cc = lang ? (int32_t)pk_zahl(p + 4, 4) : p[0];
    int32_t w = lang ? (int32_t)pk_zahl(p + 8, 4) : pk_zahl_signed(p + 1, 3);
    r->pos += kopf;
    if (!da(r, pl)) return defekt(r);
    if (!packet_eintragen(r, cc, vf_skaliert(r->fnt, w), r->pos, pl)) return 0;
    r->pos += pl;
    return 1;
}

// One command; 0 ends the reading.
int befehl(VF_LESER* r) {
    int32_t b = r->img[r->pos++];
    // Sizes and scaling come from the preamble: it must come first.
    if (!r->pre && b != VF_PRE) return defekt(r);
    if (b <= VF_LANG) return packet(r, b);
    if (b < VF_PRE) return font_definition(r, b - VF_FNT_DEF1 + 1);
    if (b == VF_PRE) return preamble(r);
    if (b == VF_POST) {
        r->post = 1;
        return 0;
    }
    // Nothing after an undefined command can be trusted.
    Warning(3243);
    return 0;
}

}  // namespace

int32_t vf_skaliert(const fnts* vf, int32_t betrag) {
    uint32_t u = betrag < 0 ? 0u - (uint32_t)betrag : (uint32_t)betrag;
    int32_t b = vf->at_size, z = vf->de_size;
    int64_t s;
    if (u < (1u << 24)) {
        uint8_t p[4] = {0, (uint8_t)(u >> 16), (uint8_t)(u >> 8), (uint8_t)u};
        s = get_vf_long(b, z, p);
    } else {
        // Sixteen design sizes and more: the same scaling in 64 bits.
        s = ((int64_t)u * z) >> (16 + b);
    }
    if (betrag < 0) s = -s;
    return auf_int32(s);
}

const ZCHN* vf_paket(const fnts* vf, int32_t nr) {
    if (!vf->zeichen || !vf->img) return nullptr;
    for (int32_t i = 0; i < vf->ende; ++i) {
        const ZCHN* z = &vf->zeichen[i];
        if (z->nr == nr && z->fpos != 0) return z;
    }
    return nullptr;
}

void vf_lokale_freigeben(DVI_DOC*, fnts* vf) {
    plat_free(vf->vfonts);
    plat_free(vf->vf_nummern);
    vf->vfonts = nullptr;
    vf->vf_nummern = nullptr;
    vf->max_vfonts = 0;
}

void vf_lokale_alle_freigeben(DVI_DOC* doc) {
    for (int32_t i = 0; i < doc->max_lokale; ++i) {
        fnts* l = doc->lokale[i];
        font_free(doc, l);
        vf_lokale_freigeben(doc, l);
        plat_free(l);
    }
    plat_free(doc->lokale);
    doc->lokale = nullptr;
    doc->max_lokale = doc->limit_lokale = 0;
}

void lese_vfont(DVI_DOC* doc, fnts* fnt) {
    vf_lokale_freigeben(doc, fnt);
    if (!fnt->vf_groessen) {
        fnt->vf_at_size = fnt->at_size;
        fnt->vf_de_size = fnt->de_size;
        fnt->vf_groessen = 1;
    }
    fnt->at_size = fnt->vf_at_size;
    fnt->de_size = fnt->vf_de_size;
    fnt->font_space = fnt->vf_at_size / 6;
    skalierung(fnt, fnt->vf_at_size);
    fnt->start = 0;
    fnt->ende = 0;
    fnt->zeichen = (ZCHN*)alloc_retry(doc, sizeof(ZCHN) * VF_PAKET_SCHRITT, FONT_FREI);
    if (fnt->zeichen) fnt->ende = VF_PAKET_SCHRITT;
    VF_LESER r{doc, fnt, fnt->img, fnt->img ? fnt->len : 0, 0, 0, 0, 0, 0, 0, 0};
    while (fnt->zeichen && r.pos < r.len) {
        if (!befehl(&r)) break;
    }
    // An empty file is no virtual font; one without post was cut short.
    if (fnt->zeichen && (!r.pre || (r.pos >= r.len && !r.post))) defekt(&r);
    fnt->max_vfonts = r.m;
}
