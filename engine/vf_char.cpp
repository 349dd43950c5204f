// Interpreting the packet of a virtual character. The packet's registers
// start at the caller's h and v with w, x, y and z at 0; afterwards the
// caller's registers are back and the position advances by the virtual
// character's own width. The caller's stack entries are never touched.
#include "engine/vf_char.h"

#include "core/bytes.h"
#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "core/runtime.h"
#include "engine/interpreter.h"
#include "engine/placement.h"
#include "engine/text_hook.h"
#include "fonts/font_search.h"
#include "fonts/pk_font.h"
#include "fonts/vfont.h"

namespace {

int32_t minus(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

void pixel_neu(DVI_DOC* doc) {
    doc->i_cur_h = h_to_pixel(doc, minus(doc->koord.h, doc->min_x));
    doc->i_cur_v = v_to_pixel(doc, minus(doc->koord.v, doc->min_y));
}

// One packet being interpreted.
struct PAKET {
    DVI_DOC* doc;
    SEITE* seite;
    fnts* vf;
    uint8_t* p;
    uint8_t* ende;
    int32_t boden;    // stack level below which the packet may not pop
    fnts* gewaehlt;   // the local font selected, or null
    int ohne_font;    // characters without a local font are reported once
};

bool da(const PAKET* k, int32_t n) { return k->ende - k->p >= n; }

uint32_t zahl(PAKET* k, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | *k->p++;
    return v;
}

// The register stack has room for one more set: it grows by 16 entries
// when full, up to the largest depth max_ptr can hold.
bool stack_platz(DVI_DOC* doc) {
    if (doc->stack && doc->stack_ptr >= 0 && doc->stack_ptr < doc->max_ptr) return true;
    if (doc->stack_ptr < 0 || doc->stack_ptr > doc->max_ptr) return false;
    stack_vergroessern(doc, 16);
    return doc->stack && doc->stack_ptr < doc->max_ptr;
}

void lokal_laden(DVI_DOC* doc, fnts* f) {
    // Located (and made, where a maker is set) when first selected: a
    // local font that no page uses is never looked for.
    if (!f->gesucht) {
        f->gesucht = 1;
        finde_font(doc, f, f->such_mag);
    }
    if (!f->status.geladen) {
        int16_t gelesen = lese_font(doc, f);
        f->status.geladen = gelesen != 0;
    }
    f->status.aktuell = 1;
    doc->font_space = f->font_space;
    doc->a_font = f;
}

void waehle(PAKET* k, fnts* f) {
    if (k->gewaehlt) k->gewaehlt->status.aktuell = 0;
    k->gewaehlt = f;
    lokal_laden(k->doc, f);
}

// fnt_num 171-234, fnt1..4 235-238: every local font with number id; the
// last of them wins.
void font_wahl(PAKET* k, int32_t id) {
    fnts* f = nullptr;
    for (int32_t j = 0; j < k->vf->max_vfonts; ++j)
        if (k->vf->vfonts[j] && k->vf->vf_nummern[j] == id) f = k->vf->vfonts[j];
    if (!f) {
        Warning(3205);
        return;
    }
    waehle(k, f);
}

void zeichen(PAKET* k, int32_t code, int16_t add) {
    if (!k->gewaehlt) {
        if (k->ohne_font++ == 0) Warning(3205);
        return;
    }
    put_char(k->doc, code, add, k->seite);
}

// set_rule 132 / put_rule 137 a[4] b[4]: height, then width.
void regel(PAKET* k, int16_t add) {
    int32_t a = vf_skaliert(k->vf, (int32_t)zahl(k, 4));
    int32_t b = vf_skaliert(k->vf, (int32_t)zahl(k, 4));
    put_box(k->doc, b, a, add, k->seite);
}

// Amount bytes of a movement command, or of its parameter.
int laenge(int c, int erstes) { return c - erstes; }

// A command cut off by the end of its packet.
bool abgeschnitten() {
    Warning(3209);
    return false;
}

// A character whose packets, nested ones included, would run longer
// than any real font's ends here, and everything in it with it.
bool zu_aufwendig(DVI_DOC* doc) {
    if (++doc->vf_arbeit <= VF_MAX_ARBEIT) return false;
    WriteLN(doc, "Virtuelles Zeichen zu aufwendig!");
    doc->vf_abbruch = 1;
    return true;
}

// One command; false ends the packet.
bool befehl(PAKET* k) {
    DVI_DOC* doc = k->doc;
    KOORD& r = doc->koord;
    if (zu_aufwendig(doc)) return false;
    int c = *k->p++;
    int n = 0;
    if (c < 128) {
        zeichen(k, c, 1);
        return true;
    }
    if (c <= 136 && c != 132) {  // set1..4, put1..4
        n = c <= 131 ? c - 127 : c - 132;
        if (!da(k, n)) return abgeschnitten();
        zeichen(k, (int32_t)zahl(k, n), c <= 131 ? 1 : 0);
        return true;
    }
    if (c == 132 || c == 137) {
        if (!da(k, 8)) return abgeschnitten();
        regel(k, c == 132 ? 1 : 0);
        return true;
    }
    if (c == 141) {  // push
        if (!stack_platz(doc)) {
            WriteLN(doc, "Maximale Stacktiefe überschritten!");
            return false;
        }
        doc->stack[doc->stack_ptr++] = r;
        return true;
    }
    if (c == 142) {  // pop
        if (doc->stack_ptr <= k->boden || doc->stack_ptr > doc->max_ptr) {
            WriteLN(doc, "Minimale Stacktiefe unterschritten!");
            return false;
        }
        r = doc->stack[--doc->stack_ptr];
        pixel_neu(doc);
        return true;
    }
    if (c >= 143 && c <= 170) {
        // right 143-146, w 147-151, x 152-156, down 157-160, y 161-165, z 166-170
        int32_t* reg = nullptr;
        int16_t horizontal = c <= 156;
        if (c <= 146) n = laenge(c, 142);
        else if (c <= 151) n = laenge(c, 147), reg = &r.w;
        else if (c <= 156) n = laenge(c, 152), reg = &r.x;
        else if (c <= 160) n = laenge(c, 156);
        else if (c <= 165) n = laenge(c, 161), reg = &r.y;
        else n = laenge(c, 166), reg = &r.z;
        if (!da(k, n)) return abgeschnitten();
        int32_t d = vf_read_add(doc, &k->p, (int16_t)n, reg, k->vf, horizontal);
        if (reg) *reg = d;
        return true;
    }
    if (c >= 171 && c <= 234) {
        font_wahl(k, c - 171);
        return true;
    }
    if (c >= 235 && c <= 238) {
        n = c - 234;
        if (!da(k, n)) return abgeschnitten();
        font_wahl(k, (int32_t)zahl(k, n));
        return true;
    }
    if (c >= 239 && c <= 242) {  // xxx1..4 k[n] x[k]: skipped
        n = c - 238;
        if (!da(k, n)) return abgeschnitten();
        uint32_t len = zahl(k, n);
        if ((uint64_t)len > (uint64_t)(k->ende - k->p)) return abgeschnitten();
        k->p += len;
        return true;
    }
    if (c == 248) return false;  // post
    Warning(3209);
    return false;
}

void unbekannt(DVI_DOC* doc, int32_t nr) {
    char text[2] = {(char)(uint8_t)nr, 0};
    Message(doc, text);
    WriteLN(doc, " ist unbekannter Buchstabe!");
    Warning(3243);
}

}  // namespace

int32_t vf_read_add(DVI_DOC* doc, uint8_t** ptr, int16_t len, const int32_t* b, const fnts* vf, int16_t horizontal) {
    int32_t m;
    if (len == 0) {
        m = b ? *b : 0;
    } else {
        uint32_t u = 0;
        for (int i = 0; i < len; ++i) u = (u << 8) | *(*ptr)++;
        int32_t w = len == 1 ? ext_byte((int32_t)u) : len == 2 ? ext_word((int32_t)u)
                  : len == 3 ? ext_24bit((int32_t)u) : (int32_t)u;
        m = vf_skaliert(vf, w);
    }
    if (horizontal)
        move_h(doc, m, h_to_pixel(doc, m));
    else
        move_v(doc, m);
    return m;
}

int16_t setze_vf_char(DVI_DOC* doc, SEITE* seite, int32_t nr, int16_t add) {
    fnts* vf = doc->a_font;
    if (doc->vf_abbruch) return 0;
    const ZCHN* z = vf_paket(vf, nr);
    if (!z || (int64_t)z->fpos + z->dx > vf->len) {
        if (!doc->text) unbekannt(doc, nr);
        return 0;
    }
    if (doc->vf_tiefe >= VF_MAX_TIEFE) {
        // A font that refers to itself, directly or through others: every
        // level of this character ends its packet now.
        WriteLN(doc, "Virtuelle Fonts zu tief verschachtelt!");
        doc->vf_abbruch = 1;
        return 0;
    }
    if (doc->vf_tiefe == 0) doc->vf_arbeit = 0;
    int32_t tfm = z->tfm;
    bool text = doc->text && text_haken()->vf_anfang(doc, vf, nr, tfm);
    KOORD gerettet = doc->koord;
    int32_t L = doc->stack_ptr;
    if (stack_platz(doc))
        doc->stack[doc->stack_ptr++] = doc->koord;
    else
        WriteLN(doc, "Maximale Stacktiefe überschritten!");
    doc->koord.w = doc->koord.x = doc->koord.y = doc->koord.z = 0;

    doc->vf_tiefe++;
    vf->benutzt++;
    PAKET k{doc, seite, vf, vf->img + z->fpos, vf->img + z->fpos + z->dx, doc->stack_ptr, nullptr, 0};
    if (vf->max_vfonts > 0 && vf->vfonts[0]) waehle(&k, vf->vfonts[0]);
    while (k.p < k.ende && !doc->vf_abbruch) {
        if (!befehl(&k)) break;
    }
    vf->benutzt--;
    doc->vf_tiefe--;
    if (text) text_haken()->vf_ende(doc, text);

    // The caller's registers come back from the copy made here, so that a
    // failed push at the start takes nothing of the caller's stack.
    doc->stack_ptr = L;
    doc->koord = gerettet;
    pixel_neu(doc);
    if (k.gewaehlt) k.gewaehlt->status.aktuell = 0;
    doc->font_space = vf->font_space;
    doc->a_font = vf;
    // A character cut short is not drawn whole: it counts as missing, once.
    if (doc->vf_tiefe == 0 && doc->vf_abbruch) {
        doc->vf_abbruch = 0;
        if (!doc->text) zeichen_nicht_gezeichnet();
    }
    if (add) move_h(doc, tfm, h_to_pixel(doc, tfm));
    return 1;
}
