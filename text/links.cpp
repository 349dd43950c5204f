// Links, named places and bookmarks from hyperref's specials. The pdfmark
// texts are read as the PostScript they are, by a small machine that
// knows hyperref's words: H.S keeps the start of a rectangle, H.R (or
// H.L and H.A with the baseline skip before them) its end, and the
// pdfmarks /ANN, /DEST and /OUT take what was kept. As in dvips' output,
// what a page defines ends with the page.
#include "text/links.h"

#include <cstring>

#include "core/dvi_doc.h"
#include "core/pixel.h"
#include "platform/platform.h"
#include "text/page.h"
#include "text/search.h"

namespace {

// What one page keeps at most: a damaged page must not take unbounded
// memory.
const size_t MAX_MARKEN = 1 << 16;
const uint32_t MAX_MARKE = 1 << 16;
// The bookmark package's PostScript file read at most.
const long MAX_PS_DATEI = 1 << 22;
const uint32_t ERSATZ = 0xFFFD;
// hyperref's margin around a link's text, hundredths of a point.
const int64_t RAND = 100;

bool beginnt(const char* text, uint32_t len, const char* wort) {
    size_t n = std::strlen(wort);
    return len >= n && std::memcmp(text, wort, n) == 0;
}

// ---- PostScript tokens ----

enum TOKEN_ART { T_ENDE, T_WORT, T_NAME, T_TEXT, T_ZAHL };

struct TOKEN {
    TOKEN_ART art = T_ENDE;
    std::string s;       // word, name without its slash, string's bytes
    int64_t zahl = 0;    // hundredths of a number
};

struct PS_LESER {
    const char* p;
    const char* ende;
};

bool trenner(char c) {
    return std::strchr(" \t\r\n\f()<>[]{}/%", c) != nullptr || c == 0;
}

// A number in hundredths, or false when the word is none.
bool zahl_von(const std::string& w, int64_t* z) {
    size_t i = 0;
    bool minus = false;
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) minus = w[i++] == '-';
    int64_t ganz = 0, bruch = 0;
    int stellen = 0;
    bool ziffer = false;
    for (; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i, ziffer = true)
        if (ganz < 100000000) ganz = ganz * 10 + (w[i] - '0');
    if (i < w.size() && w[i] == '.') {
        for (++i; i < w.size() && w[i] >= '0' && w[i] <= '9'; ++i, ziffer = true)
            if (stellen < 2) bruch = bruch * 10 + (w[i] - '0'), ++stellen;
    }
    if (!ziffer || i != w.size()) return false;
    for (; stellen < 2; ++stellen) bruch *= 10;
    *z = (ganz * 100 + bruch) * (minus ? -1 : 1);
    return true;
}

int hex_wert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// (...) with balanced parentheses and backslash escapes; p after "(".
void ps_text(PS_LESER* l, std::string* s) {
    int tiefe = 1;
    while (l->p < l->ende) {
        char c = *l->p++;
        if (c == '(') {
            ++tiefe;
        } else if (c == ')') {
            if (--tiefe == 0) return;
        } else if (c == '\\' && l->p < l->ende) {
            c = *l->p++;
            if (c >= '0' && c <= '7') {
                int v = c - '0';
                for (int i = 0; i < 2 && l->p < l->ende && *l->p >= '0' && *l->p <= '7'; ++i) v = v * 8 + (*l->p++ - '0');
                c = (char)(v & 0xFF);
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && l->p < l->ende && *l->p == '\n') ++l->p;
                continue;
            } else {
                const char* von = "nrtbf";
                const char* nach = "\n\r\t\b\f";
                const char* k = std::strchr(von, c);
                if (k && c) c = nach[k - von];
            }
        }
        s->push_back(c);
    }
}

// <hex digits>; p after "<".
void ps_hex(PS_LESER* l, std::string* s) {
    int halb = -1;
    while (l->p < l->ende && *l->p != '>') {
        int v = hex_wert(*l->p++);
        if (v < 0) continue;
        if (halb < 0) {
            halb = v;
        } else {
            s->push_back((char)(halb * 16 + v));
            halb = -1;
        }
    }
    if (halb >= 0) s->push_back((char)(halb * 16));
    if (l->p < l->ende) ++l->p;
}

bool naechstes_token(PS_LESER* l, TOKEN* t) {
    t->s.clear();
    t->zahl = 0;
    for (;;) {
        while (l->p < l->ende && std::strchr(" \t\r\n\f", *l->p) && *l->p) ++l->p;
        if (l->p < l->ende && *l->p == '%') {
            while (l->p < l->ende && *l->p != '\n' && *l->p != '\r') ++l->p;
            continue;
        }
        break;
    }
    if (l->p >= l->ende) {
        t->art = T_ENDE;
        return false;
    }
    char c = *l->p++;
    if (c == '(') {
        t->art = T_TEXT;
        ps_text(l, &t->s);
    } else if (c == '<' && l->p < l->ende && *l->p == '<') {
        ++l->p;
        t->art = T_WORT, t->s = "<<";
    } else if (c == '>' && l->p < l->ende && *l->p == '>') {
        ++l->p;
        t->art = T_WORT, t->s = ">>";
    } else if (c == '<') {
        t->art = T_TEXT;
        ps_hex(l, &t->s);
    } else if (std::strchr("[]{}>)", c)) {
        t->art = T_WORT, t->s = std::string(1, c);
    } else {
        t->art = c == '/' ? T_NAME : T_WORT;
        if (c != '/') t->s.push_back(c);
        while (l->p < l->ende && !trenner(*l->p)) t->s.push_back(*l->p++);
        if (t->art == T_WORT && zahl_von(t->s, &t->zahl)) t->art = T_ZAHL;
    }
    return true;
}

// ---- the machine ----

struct PS_STAND {
    DVI_DOC* doc;
    VERWEIS_DOK* v;
    int32_t seite;
    int64_t rand = RAND;  // HyperBorder, hundredths of a point
    bool start = false, ende = false;  // H.S and H.R or H.L on this page
    int32_t llx = 0, lly = 0, urx = 0, ury = 0, ziel_x = 0, ziel_y = 0;
    int64_t zahl = 0;  // the last number
    // The keys of the pdfmark being read.
    std::string name, dest, uri, datei, titel;
    bool hat_titel = false;
    int64_t count = 0;
    std::vector<int32_t> offen;  // children of the open bookmarks still to come
};

// Points (hundredths) into pixels as dvips takes them: 72.27 to the inch;
// kept within a page's reach.
int32_t punkte(DVI_DOC* doc, int64_t hundertstel) {
    const int64_t GRENZE = 1 << 24;
    if (hundertstel > GRENZE) hundertstel = GRENZE;
    if (hundertstel < -GRENZE) hundertstel = -GRENZE;
    return (int32_t)((hundertstel * doc->v_dpi + (hundertstel < 0 ? -3613 : 3613)) / 7227);
}

// Positions of a damaged page may lie anywhere: sums wrap around.
int32_t plus(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

void mark_leeren(PS_STAND* s) {
    s->dest.clear(), s->uri.clear(), s->datei.clear(), s->titel.clear();
    s->hat_titel = false;
    s->count = 0;
}

void lesezeichen(PS_STAND* s) {
    LESEZEICHEN z;
    z.tiefe = (int32_t)s->offen.size() + 1;
    z.ziel = s->dest;
    z.titel = titel_utf8(s->titel);
    s->v->lesezeichen.push_back(z);
    if (!s->offen.empty()) --s->offen.back();
    int64_t n = s->count < 0 ? -s->count / 100 : s->count / 100;
    if (n > 0 && s->offen.size() < 64) s->offen.push_back((int32_t)(n > INT32_MAX ? INT32_MAX : n));
    while (!s->offen.empty() && s->offen.back() <= 0) s->offen.pop_back();
}

void verweis(PS_STAND* s) {
    if (!s->start || !s->ende) return;
    VERWEIS r;
    r.seite = s->seite;
    r.x0 = s->llx < s->urx ? s->llx : s->urx;
    r.x1 = s->llx < s->urx ? s->urx : s->llx;
    r.y0 = s->lly < s->ury ? s->lly : s->ury;
    r.y1 = s->lly < s->ury ? s->ury : s->lly;
    r.intern = !s->dest.empty();
    r.ziel = r.intern ? s->dest : !s->uri.empty() ? s->uri : s->datei;
    if (!r.ziel.empty()) s->v->verweise.push_back(r);
}

void wort(PS_STAND* s, const std::string& w, int32_t x, int32_t y);

// A link whose rectangle was begun and not ended ends where its pdfmark
// stands.
void pdfmark(PS_STAND* s, int32_t x, int32_t y) {
    if (s->name == "ANN") {
        if (s->start && !s->ende) wort(s, "H.R", x, y);
        verweis(s);
    } else if (s->name == "DEST" && !s->dest.empty()) {
        s->v->ziele.push_back(ZIEL{s->dest, s->seite, s->ziel_x, s->ziel_y});
    } else if (s->name == "OUT" && s->hat_titel) {
        lesezeichen(s);
    }
    mark_leeren(s);
}

// The baseline skip before H.L and H.A: the rectangle's top stands that
// less 2 points above the current point.
int32_t ueber_der_zeile(PS_STAND* s) { return punkte(s->doc, s->zahl - 200); }

void wort(PS_STAND* s, const std::string& w, int32_t x, int32_t y) {
    int32_t b = punkte(s->doc, s->rand);
    if (w == "H.S") {
        s->llx = plus(x, -b), s->lly = plus(y, b), s->ziel_x = x;
        s->start = true;
        s->ende = false;
    } else if (w == "H.R") {
        s->urx = plus(x, b), s->ury = plus(y, -b), s->ziel_y = y;
        s->ende = true;
    } else if (w == "H.L" || w == "H.A") {
        s->urx = x, s->ury = plus(y, -ueber_der_zeile(s));
        if (w == "H.A") s->ziel_y = s->ury;
        s->ende = true;
    } else if (w == "pdfmark") {
        pdfmark(s, x, y);
    }
}

// The value after a key of a pdfmark.
void wert(PS_STAND* s, const std::string& schluessel, const TOKEN& t) {
    bool text = t.art == T_TEXT || t.art == T_NAME;
    if (schluessel == "Dest" && text) s->dest = t.s;
    else if (schluessel == "URI" && t.art == T_TEXT) s->uri = t.s;
    else if (schluessel == "F" && t.art == T_TEXT) s->datei = t.s;
    else if (schluessel == "Title" && t.art == T_TEXT) s->titel = t.s, s->hat_titel = true;
    else if (schluessel == "Count" && t.art == T_ZAHL) s->count = t.zahl;
}

// A text of PostScript at the point (x, y).
void ps_lesen(PS_STAND* s, const char* text, size_t len, int32_t x, int32_t y) {
    PS_LESER l = {text, text + len};
    mark_leeren(s);
    TOKEN t;
    std::string schluessel;
    bool rand_folgt = false;
    while (naechstes_token(&l, &t)) {
        if (!schluessel.empty()) wert(s, schluessel, t);
        schluessel.clear();
        if (t.art == T_NAME) {
            s->name = t.s;
            schluessel = t.s;
            rand_folgt = t.s == "HyperBorder";
        } else if (t.art == T_ZAHL) {
            s->zahl = t.zahl;
        } else if (t.art == T_WORT) {
            // /HyperBorder{W PDFToDvips}def: the margin of what follows.
            if (rand_folgt && t.s == "PDFToDvips") s->rand = s->zahl;
            if (t.s != "{") rand_folgt = rand_folgt && t.s == "PDFToDvips";
            wort(s, t.s, x, y);
        }
    }
}

// The bookmark package's file of /OUT pdfmarks, beside the DVI file.
void ps_datei(PS_STAND* s, const std::string& name) {
    if (name.size() < 7 || name.compare(name.size() - 7, 7, ".out.ps") != 0) return;
    std::string pfad = s->doc->datei;
    size_t schnitt = pfad.find_last_of("/\\:");
    pfad = (schnitt == std::string::npos ? std::string() : pfad.substr(0, schnitt + 1)) + name;
    FHANDLE f = plat_open_datei(pfad.c_str());  // an ordinary file only: a FIFO would wait
    if (f == INVALID_FHANDLE) return;
    std::string inhalt;
    char puffer[4096];
    int32_t n;
    while ((long)inhalt.size() < MAX_PS_DATEI && (n = plat_read(f, (int32_t)sizeof puffer, puffer)) > 0)
        inhalt.append(puffer, (size_t)n);
    plat_close(f);
    ps_lesen(s, inhalt.data(), inhalt.size(), 0, 0);
}

// ---- hypertex ----

// The value of attribute `attr` in an html: anchor, quoted or bare.
bool attribut(const std::string& a, const char* attr, std::string* wert) {
    std::string klein;
    for (char c : a) klein.push_back(c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c);
    size_t i = klein.find(attr);
    while (i != std::string::npos && i > 0 && klein[i - 1] != ' ' && klein[i - 1] != '\t') i = klein.find(attr, i + 1);
    if (i == std::string::npos) return false;
    i += std::strlen(attr);
    while (i < a.size() && a[i] == ' ') ++i;
    if (i >= a.size() || a[i] != '=') return false;
    ++i;
    while (i < a.size() && a[i] == ' ') ++i;
    if (i < a.size() && (a[i] == '"' || a[i] == '\'')) {
        size_t e = a.find(a[i], i + 1);
        *wert = a.substr(i + 1, e == std::string::npos ? std::string::npos : e - i - 1);
    } else {
        size_t e = a.find_first_of(" >", i);
        *wert = a.substr(i, e == std::string::npos ? std::string::npos : e - i);
    }
    return true;
}

struct HTML_STAND {
    bool offen = false, verweis = false;
    std::string ziel;
    VERWEIS_MARKE start;
};

// The boxes of a hypertex link: one per line of the characters set
// between its begin and its end, from the first character's reference
// point to the last one's end, its font's size above the baseline and a
// quarter of it below.
void html_boxen(PS_STAND* s, const TEXT_SAMMLUNG& t, const HTML_STAND& h, int32_t bis) {
    VERWEIS r;
    r.seite = s->seite;
    r.intern = !h.ziel.empty() && h.ziel[0] == '#';
    r.ziel = r.intern ? h.ziel.substr(1) : h.ziel;
    if (r.ziel.empty()) return;
    bool offen = false;
    if (bis > (int32_t)t.zeichen.size()) bis = (int32_t)t.zeichen.size();
    for (int32_t i = h.start.zeichen < 0 ? 0 : h.start.zeichen; i < bis; ++i) {
        const TEXT_ZEICHEN& z = t.zeichen[(size_t)i];
        int32_t x0 = h_to_pixel(s->doc, (int32_t)((uint32_t)z.h - (uint32_t)s->doc->min_x));
        int32_t x1 = h_to_pixel(s->doc, (int32_t)((uint32_t)z.h + (uint32_t)z.weite - (uint32_t)s->doc->min_x));
        if (offen && ist_zeilenwechsel(t.zeichen[(size_t)i - 1], z)) {
            s->v->verweise.push_back(r);
            offen = false;
        }
        if (!offen) {
            int32_t grundlinie = v_to_pixel(s->doc, (int32_t)((uint32_t)z.v - (uint32_t)s->doc->min_y));
            int32_t groesse = v_to_pixel(s->doc, z.raum > INT32_MAX / 6 ? INT32_MAX : z.raum * 6);
            r.x0 = x0, r.x1 = x1;
            r.y0 = plus(grundlinie, -groesse), r.y1 = plus(grundlinie, groesse / 4);
            offen = true;
        }
        if (x0 < r.x0) r.x0 = x0;
        if (x1 > r.x1) r.x1 = x1;
    }
    if (offen) s->v->verweise.push_back(r);
}

void html_schliessen(PS_STAND* s, const TEXT_SAMMLUNG& t, HTML_STAND* h, int32_t bis) {
    if (!h->offen) return;
    if (h->verweis)
        html_boxen(s, t, *h, bis);
    else if (!h->ziel.empty())
        s->v->ziele.push_back(ZIEL{h->ziel, s->seite, h->start.x, plus(h->start.y, -h->start.groesse)});
    h->offen = false;
}

void html_lesen(PS_STAND* s, const TEXT_SAMMLUNG& t, HTML_STAND* h, const VERWEIS_MARKE& m) {
    std::string a = m.text.substr(5);
    size_t i = a.find_first_not_of(" \t");
    a = i == std::string::npos ? std::string() : a.substr(i);
    if (a.size() >= 3 && a[0] == '<' && a[1] == '/' && (a[2] == 'a' || a[2] == 'A')) {
        html_schliessen(s, t, h, m.zeichen);
        return;
    }
    if (a.size() < 3 || a[0] != '<' || (a[1] != 'a' && a[1] != 'A') || (a[2] != ' ' && a[2] != '\t')) return;
    html_schliessen(s, t, h, m.zeichen);
    std::string ziel;
    if (attribut(a, "href", &ziel)) {
        h->verweis = true;
    } else if (attribut(a, "name", &ziel)) {
        h->verweis = false;
    } else {
        return;
    }
    h->offen = true;
    h->ziel = ziel;
    h->start = m;
}

// ---- pages ----

void seite_lesen(PS_STAND* s, const TEXT_SAMMLUNG& t) {
    s->start = s->ende = false;
    s->rand = RAND;
    HTML_STAND h;
    for (const VERWEIS_MARKE& m : t.marken) {
        const char* text = m.text.c_str();
        uint32_t len = (uint32_t)m.text.size();
        if (beginnt(text, len, "html:"))
            html_lesen(s, t, &h, m);
        else if (beginnt(text, len, "PSfile="))
            ps_datei(s, m.text.substr(7));
        else
            ps_lesen(s, text + 3, len - 3, m.x, m.y);
    }
    // What the page leaves open ends with it.
    html_schliessen(s, t, &h, (int32_t)t.zeichen.size());
}

// ---- titles ----

const uint16_t PDFDOC_18[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
const uint16_t PDFDOC_80[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
                                0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
                                0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};

uint32_t pdfdoc(uint8_t b) {
    if (b >= 0x18 && b < 0x20) return PDFDOC_18[b - 0x18];
    if (b >= 0x80 && b <= 0xA0) return PDFDOC_80[b - 0x80];
    if (b == 0xAD) return ERSATZ;
    return b;
}

std::vector<uint32_t> utf16(const std::string& b) {
    std::vector<uint32_t> u;
    size_t n = b.size();
    for (size_t i = 2; i < n; i += 2) {
        if (i + 1 >= n) {
            u.push_back(ERSATZ);
            break;
        }
        uint32_t c = (uint32_t)(uint8_t)b[i] << 8 | (uint8_t)b[i + 1];
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < n) {
            uint32_t d = (uint32_t)(uint8_t)b[i + 2] << 8 | (uint8_t)b[i + 3];
            if (d >= 0xDC00 && d < 0xE000) {
                u.push_back(0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00));
                i += 2;
                continue;
            }
        }
        u.push_back(c >= 0xD800 && c < 0xE000 ? ERSATZ : c);
    }
    return u;
}

}  // namespace

void verweis_marke(DVI_DOC* doc, const char* text, uint32_t len) {
    TEXT_SAMMLUNG* t = doc->text;
    if (!t || t->marken.size() >= MAX_MARKEN || len > MAX_MARKE) return;
    if (!beginnt(text, len, "ps:SDict begin") && !beginnt(text, len, "html:") && !beginnt(text, len, "PSfile="))
        return;
    VERWEIS_MARKE m;
    m.text.assign(text, len);
    m.x = doc->i_cur_h;
    m.y = doc->i_cur_v;
    m.zeichen = (int32_t)t->zeichen.size();
    m.groesse = v_to_pixel(doc, doc->font_space > INT32_MAX / 6 ? INT32_MAX : doc->font_space * 6);
    t->marken.push_back(m);
}

int16_t verweise_lesen(DVI_DOC* doc, VERWEIS_DOK* v) {
    v->verweise.clear();
    v->ziele.clear();
    v->lesezeichen.clear();
    PS_STAND s;
    s.doc = doc;
    s.v = v;
    TEXT_SAMMLUNG t;
    int32_t n = text_seitenzahl(doc);
    for (int32_t i = 0; i < n; ++i) {
        int16_t r = text_sammeln(doc, i, &t);
        if (r != 1) return r;
        s.seite = i;
        seite_lesen(&s, t);
    }
    return 1;
}

const ZIEL* ziel_suchen(const VERWEIS_DOK& v, const std::string& name) {
    for (const ZIEL& z : v.ziele)
        if (z.name == name) return &z;
    return nullptr;
}

std::string titel_utf8(const std::string& b) {
    std::vector<uint32_t> u;
    if (b.size() >= 2 && (uint8_t)b[0] == 0xFE && (uint8_t)b[1] == 0xFF)
        u = utf16(b);
    else
        for (char c : b) u.push_back(pdfdoc((uint8_t)c));
    std::vector<char> aus;
    for (uint32_t c : u) text_utf8_anhaengen(c, &aus);
    return std::string(aus.begin(), aus.end());
}
