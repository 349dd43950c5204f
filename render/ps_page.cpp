// A page's PostScript pictures through Ghostscript. The program written
// for a page is what dvips writes for it without its characters: the
// prologue files, the literals of the whole document between
// @defspecial and @fedspecial, @start at the page's resolution, and the
// page between bop and eop with each special where dvips puts it.
#include "render/ps_page.h"

#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "render/image.h"
#include "render/ps_figure.h"

namespace {

const size_t GROESSTES_PROGRAMM = 16u << 20;  // a page's PostScript, prologue included
const int PFAD = 256;
const int KOEPFE = 24;                         // header files of one document
const int FARBTIEFE = 32;
const int FARBLAENGE = 64;
const int32_t KPSE_WARTEZEIT = 10000;
const int GLYPHEN = 2048;                      // glyphs of one page handed over
const size_t GROESSTER_GLYPH = 60000;          // bytes; a PostScript string holds 65535

// What the page program defines before its page: the glyphs' dictionary,
// the page's own matrix, and bwZ, which draws a glyph at its pixel place
// (x y w h name) in the picture, and where the coordinates are not the
// page's own, also in the lower half of the image, where the engine's
// copies are taken from.
const char* const GLYPH_CODE =
    "/bwM matrix def /bwV 8 dict def\n"
    "/bwGleich {true exch 0 1 5 {2 copy get bwM 3 -1 roll get sub abs 0.0001 gt {exch pop false exch} if} for pop} bind def\n"
    "/bwB {bwV begin gsave bwx bwy translate bww bwh scale bww bwh true [bww 0 0 bwh 0 0] bwS imagemask grestore end} bind def\n"
    "/bwZ {bwV begin bwD exch get /bwS exch def /bwh exch def /bww exch def VResolution sub /bwy exch def\n"
    " Resolution sub /bwx exch def end bwB matrix currentmatrix bwGleich not\n"
    " {gsave initclip bwM setmatrix 0 bwH translate bwB grestore} if} bind def\n";

// A text that grows; `voll` once something did not fit.
struct PUFFER {
    char* text;
    size_t laenge, groesse;
    bool voll;
};

void anhaengen(PUFFER* p, const char* t, size_t n) {
    if (p->voll) return;
    if (p->laenge + n + 1 > GROESSTES_PROGRAMM) {
        p->voll = true;
        return;
    }
    if (p->laenge + n + 1 > p->groesse) {
        size_t neu = p->groesse ? 2 * p->groesse : 4096;
        while (neu < p->laenge + n + 1) neu *= 2;
        char* t2 = (char*)plat_alloc(neu);
        if (!t2) {
            p->voll = true;
            return;
        }
        if (p->text) {
            std::memcpy(t2, p->text, p->laenge);
            plat_free(p->text);
        }
        p->text = t2;
        p->groesse = neu;
    }
    std::memcpy(p->text + p->laenge, t, n);
    p->laenge += n;
    p->text[p->laenge] = 0;
}

void anhaengen(PUFFER* p, const char* t) { anhaengen(p, t, std::strlen(t)); }

void leeren(PUFFER* p) {
    p->laenge = 0;
    p->voll = false;
    if (p->text) p->text[0] = 0;
}

// Why a page lacks its pictures.
enum GRUND { GUT, KEIN_GS, ZEIT, FEHLER, KEIN_VORSPANN, ZU_GROSS, KEIN_SPEICHER, GRUENDE };
const char* const GRUND_TEXT[GRUENDE] = {
    "", "Ghostscript nicht gefunden", "Ghostscript antwortet nicht", "Ghostscript kann PostScript-Bild nicht zeichnen",
    "dvips-Vorspann nicht gefunden", "PostScript-Bild zu groß", "zu wenig Speicher"};
const char* const GRUND_ENGLISCH[GRUENDE] = {
    "", "Ghostscript not found", "Ghostscript did not finish", "Ghostscript failed on the PostScript",
    "dvips prologue not found", "PostScript picture too large", "out of memory"};

// The page being read.
PUFFER seite;
bool zeichnet;
PUFFER glyphen;  // their definitions: /gN <hex> def
const void* glyph_id[GLYPHEN];
int glyph_anzahl;
char farben[FARBTIEFE][FARBLAENGE];
int farbtiefe;

// The document's prologue: header files in dvips' order and the literals.
struct VORSPANN {
    char datei[128];
    PLAT_STEMPEL stempel;
    bool gueltig;
    char koepfe[KOEPFE][PFAD];  // names as the document gave them
    int anzahl;
    PUFFER literale;
};
VORSPANN vorspann;

// Header files found: by name, the path (empty when not found).
struct GEFUNDEN {
    char name[PFAD];
    char pfad[PFAD];
};
GEFUNDEN gefunden[KOEPFE * 2];
int gefunden_anzahl;

// A picture drawn (or failed) once, by its program.
struct GEMALT {
    uint64_t schluessel;
    int32_t w, h;
    MFDB img;  // no pixels for a failure
    GRUND grund;
    GEMALT* naechstes;
};
GEMALT* gemalt;

// Pages of the document last read that lack their pictures.
char fehl_datei[128];
int32_t* fehl_seiten;
long fehl_anzahl, fehl_platz;
GRUND fehl_grund;
bool fehl_gemeldet[GRUENDE];

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool beginnt(const char* t, uint32_t len, const char* wort) {
    size_t n = std::strlen(wort);
    return len >= n && std::memcmp(t, wort, n) == 0;
}

bool leer(const char* t, uint32_t len) {
    for (uint32_t i = 0; i < len; ++i)
        if (!blank(t[i])) return false;
    return true;
}

bool enthaelt(const char* t, uint32_t len, const char* wort) {
    size_t n = std::strlen(wort);
    for (uint32_t i = 0; i + n <= len; ++i)
        if (std::memcmp(t + i, wort, n) == 0) return true;
    return false;
}

// hyperref's specials: links (H.S, H.R, H.A, H.L, H.B), pdfmarks and the
// Distiller check draw nothing on paper.
bool nur_auszeichnung(const char* t, uint32_t len) {
    while (len > 0 && blank(*t)) ++t, --len;
    if (!beginnt(t, len, "SDict begin")) return false;
    if (enthaelt(t, len, "pdfmark") || enthaelt(t, len, "(Distiller)")) return true;
    for (uint32_t i = 11; i < len;) {
        while (i < len && blank(t[i])) ++i;
        uint32_t a = i;
        while (i < len && !blank(t[i])) ++i;
        if (i == a) break;
        bool zahl = true;
        for (uint32_t k = a; k < i; ++k)
            if ((t[k] < '0' || t[k] > '9') && t[k] != '.' && t[k] != '-') zahl = false;
        bool ende = i - a == 3 && std::memcmp(t + a, "end", 3) == 0;
        bool marke = i - a >= 3 && t[a] == 'H' && t[a + 1] == '.';
        if (!zahl && !ende && !marke) return false;
    }
    return true;
}

void position(DVI_DOC* doc) {
    char zeile[48];
    std::snprintf(zeile, sizeof zeile, "\n%ld %ld a ", (long)doc->i_cur_h - doc->h_dpi,
                  (long)doc->i_cur_v - doc->v_dpi);
    anhaengen(&seite, zeile);
}

void code(const char* t, uint32_t len) {
    anhaengen(&seite, t, len);
    anhaengen(&seite, "\n");
}

// A colour as dvips writes it: the model's arguments and TeXcolor<model>,
// or a named colour of color.pro as it stands.
void farbe_schreiben(const char* f) {
    static const char* const MODELLE[] = {"rgb", "cmyk", "hsb", "gray"};
    for (const char* m : MODELLE) {
        size_t n = std::strlen(m);
        if (std::strncmp(f, m, n) == 0 && (f[n] == ' ' || f[n] == 0)) {
            anhaengen(&seite, " ");
            anhaengen(&seite, f + n);
            anhaengen(&seite, " TeXcolor");
            anhaengen(&seite, m);
            anhaengen(&seite, "\n");
            return;
        }
    }
    anhaengen(&seite, " ");
    anhaengen(&seite, f);
    anhaengen(&seite, "\n");
}

uint64_t fnv(uint64_t h, const void* daten, size_t n) {
    const uint8_t* b = (const uint8_t*)daten;
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

bool brauchbarer_name(const char* name) { return name[0] && name[0] != '-' && !std::strchr(name, '%'); }

// The header file beside the document.
bool daneben(const char* dvi, const char* name, char* pfad) {
    char neben[PFAD];
    const char* schnitt = std::strrchr(dvi, '/');
    const char* rueck = std::strrchr(dvi, '\\');
    if (rueck && (!schnitt || rueck > schnitt)) schnitt = rueck;
    int vorn = schnitt ? (int)(schnitt - dvi + 1) : 0;
    std::snprintf(neben, sizeof neben, "%.*s%s", vorn, dvi, name);
    return plat_exists(neben) && plat_full_path(neben, pfad, PFAD);
}

const GEFUNDEN* schon_gesucht(const char* name) {
    for (int i = 0; i < gefunden_anzahl; ++i)
        if (std::strcmp(gefunden[i].name, name) == 0) return &gefunden[i];
    return nullptr;
}

// The file name at the end of a path.
const char* dateiname(const char* pfad) {
    const char* n = pfad;
    for (const char* p = pfad; *p; ++p)
        if (*p == '/' || *p == '\\') n = p + 1;
    return n;
}

// The header files of the document not beside it and not looked for yet:
// one run of kpsewhich for all of them, as dvips would find them.
void kpsewhich(const char* dvi) {
    const char* argv[KOEPFE + 2] = {"kpsewhich"};
    int n = 1;
    char pfad[PFAD];
    for (int i = 0; i < vorspann.anzahl; ++i) {
        const char* name = vorspann.koepfe[i];
        if (brauchbarer_name(name) && !daneben(dvi, name, pfad) && !schon_gesucht(name)) argv[n++] = name;
    }
    if (n == 1) return;
    argv[n] = nullptr;
    static char aus[KOEPFE * (PFAD + 2)];
    aus[0] = 0;
    // kpsewhich ends with status 1 when one is missing: its lines still count.
    plat_run_program(argv, KPSE_WARTEZEIT, aus, sizeof aus);
    for (int k = 1; k < n && gefunden_anzahl < (int)(sizeof gefunden / sizeof gefunden[0]); ++k) {
        GEFUNDEN& g = gefunden[gefunden_anzahl++];
        std::snprintf(g.name, sizeof g.name, "%s", argv[k]);
        g.pfad[0] = 0;
        // Found files come one a line, in the order asked, the others not at all.
        for (char* z = aus; *z;) {
            size_t laenge = std::strcspn(z, "\r\n");
            char zeile[PFAD];
            std::snprintf(zeile, sizeof zeile, "%.*s", (int)laenge, z);
            if (std::strcmp(dateiname(zeile), argv[k]) == 0 && plat_exists(zeile)) {
                std::snprintf(g.pfad, sizeof g.pfad, "%s", zeile);
                break;
            }
            z += laenge;
            while (*z == '\r' || *z == '\n') ++z;
        }
    }
}

// The path of a header file: beside the document, else where kpsewhich
// found it; false when it is nowhere.
bool kopf_finden(const char* dvi, const char* name, char* pfad) {
    if (!brauchbarer_name(name)) return false;
    if (daneben(dvi, name, pfad)) return true;
    const GEFUNDEN* g = schon_gesucht(name);
    std::snprintf(pfad, PFAD, "%s", g ? g->pfad : "");
    return pfad[0] != 0;
}

void kopf_dazu(const char* name, size_t n) {
    char k[PFAD];
    if (n >= sizeof k) return;
    std::memcpy(k, name, n);
    k[n] = 0;
    for (int i = 0; i < vorspann.anzahl; ++i)
        if (std::strcmp(vorspann.koepfe[i], k) == 0) return;
    if (vorspann.anzahl < KOEPFE) std::memcpy(vorspann.koepfe[vorspann.anzahl++], k, n + 1);
}

// A file's bytes appended; false when it cannot be read.
bool datei_anhaengen(PUFFER* p, const char* pfad) {
    FHANDLE fh = Fopen(pfad, 0);
    if (fh == INVALID_FHANDLE) return false;
    char block[8192];
    int32_t n;
    while ((n = Fread(fh, (int32_t)sizeof block, block)) > 0) anhaengen(p, block, (size_t)n);
    Fclose(fh);
    anhaengen(p, "\n");
    return true;
}

// The program after the prologue files, and the key of the whole: the
// prologue files by path and stamp, the rest by its text.
GRUND programm_bauen(const DVI_DOC* doc, int32_t w, int32_t h, char pfade[][PFAD], PUFFER* rest, uint64_t* schluessel) {
    uint64_t k = 14695981039346656037ull;
    kpsewhich(doc->datei);
    for (int i = 0; i < vorspann.anzahl; ++i) {
        if (!kopf_finden(doc->datei, vorspann.koepfe[i], pfade[i])) return KEIN_VORSPANN;
        PLAT_STEMPEL st;
        plat_file_stamp(pfade[i], &st);
        k = fnv(k, pfade[i], std::strlen(pfade[i]));
        k = fnv(k, &st, sizeof st);
    }
    leeren(rest);
    if (vorspann.literale.laenge > 0) {
        anhaengen(rest, "TeXDict begin @defspecial\n");
        anhaengen(rest, vorspann.literale.text, vorspann.literale.laenge);
        anhaengen(rest, "\n@fedspecial end\n");
    }
    char zeile[160];
    // @start takes the paper in scaled points: the page's w x h pixels.
    std::snprintf(zeile, sizeof zeile, "TeXDict begin %ld 4736286.72 mul %ld div %ld 4736286.72 mul %ld div %ld %ld %ld (dvi) @start end\n",
                  (long)w, (long)doc->h_dpi, (long)h, (long)doc->v_dpi, (long)(doc->mag > 0 ? doc->mag : 1000),
                  (long)doc->h_dpi, (long)doc->v_dpi);
    anhaengen(rest, zeile);
    std::snprintf(zeile, sizeof zeile, "/bwH %ld def /bwD %d dict def bwD begin\n", (long)h / 2, glyph_anzahl + 1);
    anhaengen(rest, zeile);
    anhaengen(rest, glyphen.text ? glyphen.text : "", glyphen.laenge);
    anhaengen(rest, "end\n");
    anhaengen(rest, GLYPH_CODE);
    anhaengen(rest, "TeXDict begin 1 0 bop bwM currentmatrix pop\n");
    // The picture in the upper half alone.
    std::snprintf(zeile, sizeof zeile, "newpath %ld %ld moveto %ld 0 rlineto 0 %ld rlineto %ld 0 rlineto closepath clip newpath\n",
                  -(long)doc->h_dpi, -(long)doc->v_dpi, (long)w, (long)h / 2, -(long)w);
    anhaengen(rest, zeile);
    anhaengen(rest, seite.text ? seite.text : "", seite.laenge);
    anhaengen(rest, "\neop end\n");
    if (rest->voll || seite.voll || glyphen.voll || vorspann.literale.voll) return ZU_GROSS;
    k = fnv(k, rest->text, rest->laenge);
    k = fnv(k, &w, sizeof w);
    k = fnv(k, &h, sizeof h);
    *schluessel = k;
    return GUT;
}

GEMALT* finden(uint64_t schluessel, int32_t w, int32_t h) {
    for (GEMALT* g = gemalt; g; g = g->naechstes)
        if (g->schluessel == schluessel && g->w == w && g->h == h) return g;
    return nullptr;
}

// The oldest kept pictures let go until `dazu` more bytes fit beside the
// rest.
void platz_machen(uint64_t dazu) {
    for (;;) {
        uint64_t summe = dazu;
        GEMALT** letzter = nullptr;
        for (GEMALT** z = &gemalt; *z; z = &(*z)->naechstes) {
            if (!(*z)->img.fd_addr) continue;
            summe += (uint64_t)bild_zeile(&(*z)->img) * (uint64_t)(*z)->img.fd_h;
            letzter = z;
        }
        if (summe <= MAX_BILDER_BYTES || !letzter) return;
        GEMALT* g = *letzter;
        *letzter = g->naechstes;
        bild_frei(&g->img);
        plat_free(g);
    }
}

// Writes the program into a folder of its own and runs Ghostscript over it.
GRUND ghostscript(DVI_DOC* doc, char pfade[][PFAD], const PUFFER* rest, int32_t w, int32_t h, MFDB* img) {
    PUFFER ganz = {};
    for (int i = 0; i < vorspann.anzahl; ++i)
        if (!datei_anhaengen(&ganz, pfade[i])) {
            plat_free(ganz.text);
            return KEIN_VORSPANN;
        }
    anhaengen(&ganz, rest->text, rest->laenge);
    GRUND grund = ganz.voll ? ZU_GROSS : GUT;
    char ordner[PFAD], datei[PFAD + 16];
    if (grund == GUT && !plat_scratch_dir(ordner, sizeof ordner)) grund = KEIN_SPEICHER;
    if (grund == GUT) {
        std::snprintf(datei, sizeof datei, "%s/seite.ps", ordner);
        FHANDLE fh = plat_create(datei);
        bool geschrieben = fh != INVALID_FHANDLE && plat_write(fh, (int32_t)ganz.laenge, ganz.text) == (int32_t)ganz.laenge;
        if (fh != INVALID_FHANDLE && !plat_close(fh)) geschrieben = false;
        if (!geschrieben) grund = KEIN_SPEICHER;
        int r = geschrieben ? ghostscript_lauf(doc, datei, "/showpage {} def", w, h, img) : PROG_FEHLER;
        if (geschrieben && r != PROG_OK) grund = r == PROG_FEHLT ? KEIN_GS : r == PROG_ZEIT ? ZEIT : FEHLER;
        plat_remove_scratch(ordner);
    }
    plat_free(ganz.text);
    return grund;
}

// Draws the page's picture or remembers why not; null without memory.
GEMALT* malen(DVI_DOC* doc, uint64_t schluessel, char pfade[][PFAD], const PUFFER* rest, int32_t w, int32_t h) {
    GEMALT* g = (GEMALT*)plat_alloc(sizeof(GEMALT));
    if (!g) return nullptr;
    std::memset(g, 0, sizeof *g);
    g->schluessel = schluessel;
    g->w = w;
    g->h = h;
    // Without Ghostscript no page is tried again until the setting changes.
    bool ohne_gs = false;
    for (GEMALT* a = gemalt; a; a = a->naechstes)
        if (a->grund == KEIN_GS) ohne_gs = true;
    if (ohne_gs) {
        g->grund = KEIN_GS;
    } else if ((uint64_t)((w + 15) / 16) * 2 * (uint64_t)h > MAX_BILD_BYTES) {
        g->grund = ZU_GROSS;
    } else {
        platz_machen((uint64_t)((w + 15) / 16) * 2 * (uint64_t)h);
        char zeile[32];
        std::snprintf(zeile, sizeof zeile, "%ld", (long)doc->seite + 1);
        Message(doc, "Zeichne PostScript-Bilder der Seite ");
        WriteLN(doc, zeile);
        g->grund = ghostscript(doc, pfade, rest, w, h, &g->img);
        if (g->grund != GUT) bild_frei(&g->img);
    }
    g->naechstes = gemalt;
    gemalt = g;
    return g;
}

void fehlt(DVI_DOC* doc, GRUND grund) {
    if (std::strcmp(fehl_datei, doc->datei) != 0 || fehl_anzahl == 0) {
        std::snprintf(fehl_datei, sizeof fehl_datei, "%s", doc->datei);
        fehl_anzahl = 0;
        std::memset(fehl_gemeldet, 0, sizeof fehl_gemeldet);
    }
    fehl_grund = grund;
    if (!fehl_gemeldet[grund]) {
        fehl_gemeldet[grund] = true;
        Message(doc, "Seite ohne PostScript-Bilder: ");
        WriteLN(doc, GRUND_TEXT[grund]);
    }
    for (long i = 0; i < fehl_anzahl; ++i)
        if (fehl_seiten[i] == doc->seite) return;
    if (fehl_anzahl == fehl_platz) {
        long neu = fehl_platz ? 2 * fehl_platz : 64;
        int32_t* s = (int32_t*)plat_alloc(sizeof(int32_t) * (size_t)neu);
        if (!s) return;
        if (fehl_seiten) {
            std::memcpy(s, fehl_seiten, sizeof(int32_t) * (size_t)fehl_anzahl);
            plat_free(fehl_seiten);
        }
        fehl_seiten = s;
        fehl_platz = neu;
    }
    fehl_seiten[fehl_anzahl++] = doc->seite;
}

// The engine's glyphs that Ghostscript drew elsewhere: the mask's ink
// cleared from the strip (strips begin at multiples of 16 pixels).
void wegnehmen(SEITE* s, const MFDB* maske) {
    if (!s || !s->bitmap || s->x % 8 != 0) return;
    size_t zeile = 2 * (size_t)s->wweite, m_zeile = bild_zeile(maske);
    size_t ab = (size_t)(s->x / 8);
    if (ab >= m_zeile) return;
    size_t n = m_zeile - ab < zeile ? m_zeile - ab : zeile;
    for (int32_t r = 0; r < s->hoehe; ++r) {
        int64_t y = (int64_t)s->y + r;
        if (y < 0 || y >= maske->fd_h) continue;
        const uint8_t* m = maske->fd_addr + (size_t)y * m_zeile + ab;
        uint8_t* z = s->bitmap + (size_t)r * zeile;
        for (size_t j = 0; j < n; ++j) z[j] &= (uint8_t)~m[j];
    }
}

}  // namespace

void ps_seite_anfang() {
    leeren(&seite);
    leeren(&glyphen);
    glyph_anzahl = 0;
    zeichnet = false;
    farbtiefe = 0;
}

bool ps_seite_special(DVI_DOC* doc, const char* t, uint32_t len) {
    if (beginnt(t, len, "ps::")) {
        t += 4, len -= 4;
        if (beginnt(t, len, "[begin]")) {
            position(doc);
            t += 7, len -= 7;
        } else if (beginnt(t, len, "[end]")) {
            t += 5, len -= 5;
        }
        code(t, len);
    } else if (beginnt(t, len, "ps:")) {
        t += 3, len -= 3;
        position(doc);
        code(t, len);
        if (nur_auszeichnung(t, len)) return false;
    } else if (beginnt(t, len, "\"")) {
        t += 1, len -= 1;
        position(doc);
        anhaengen(&seite, "@beginspecial @setspecial\n");
        code(t, len);
        anhaengen(&seite, "@endspecial\n");
    } else {
        return false;
    }
    if (leer(t, len)) return false;
    zeichnet = true;
    return true;
}

void ps_seite_farbe(const char* text) {
    while (blank(*text)) ++text;
    if (std::strncmp(text, "color", 5) != 0) return;
    const char* p = text + 5;
    while (blank(*p)) ++p;
    if (std::strncmp(p, "pop", 3) == 0) {
        if (farbtiefe > 0) --farbtiefe;
        farbe_schreiben(farbtiefe > 0 ? farben[farbtiefe - 1] : "Black");
        return;
    }
    bool push = std::strncmp(p, "push", 4) == 0;
    if (push) {
        p += 4;
        while (blank(*p)) ++p;
    } else {
        farbtiefe = 0;
    }
    if (farbtiefe < FARBTIEFE) {
        std::snprintf(farben[farbtiefe], FARBLAENGE, "%s", p);
        ++farbtiefe;
    }
    farbe_schreiben(p);
}

bool ps_seite_zeichnet() { return zeichnet; }

void ps_seite_zeichen(const void* id, int64_t x, int64_t y, int32_t w, int32_t h, const uint8_t* bits) {
    size_t bytes = w > 0 && h > 0 ? (size_t)((w + 7) / 8) * (size_t)h : 0;
    if (bytes == 0 || bytes > GROESSTER_GLYPH || !bits) return;
    int n = 0;
    while (n < glyph_anzahl && glyph_id[n] != id) ++n;
    if (n == glyph_anzahl) {
        if (n == GLYPHEN) return;
        glyph_id[glyph_anzahl++] = id;
        char kopf[32];
        std::snprintf(kopf, sizeof kopf, "/g%d <", n);
        anhaengen(&glyphen, kopf);
        static const char HEX[] = "0123456789abcdef";
        char paar[2];
        for (size_t i = 0; i < bytes; ++i) {
            paar[0] = HEX[bits[i] >> 4];
            paar[1] = HEX[bits[i] & 15];
            anhaengen(&glyphen, paar, 2);
            if (i % 40 == 39) anhaengen(&glyphen, "\n");
        }
        anhaengen(&glyphen, "> def\n");
    }
    char zeile[80];
    std::snprintf(zeile, sizeof zeile, "\n%lld %lld %ld %ld /g%d bwZ\n", (long long)x, (long long)y, (long)w, (long)h, n);
    anhaengen(&seite, zeile);
}

void ps_vorspann_neu(const DVI_DOC* doc) {
    // A document read afresh draws its pages afresh.
    if (std::strcmp(fehl_datei, doc->datei) == 0) fehl_datei[0] = 0;
    std::snprintf(vorspann.datei, sizeof vorspann.datei, "%s", doc->datei);
    plat_file_stamp(doc->datei, &vorspann.stempel);
    vorspann.gueltig = true;
    vorspann.anzahl = 0;
    leeren(&vorspann.literale);
    kopf_dazu("tex.pro", 7);
}

// In dvips' order: a header file where it is named, special.pro with the
// first PostScript special, color.pro with the first colour.
void ps_vorspann_special(const char* t, uint32_t len) {
    if (beginnt(t, len, "header=")) {
        kopf_dazu(t + 7, len - 7);
    } else if (beginnt(t, len, "!")) {
        kopf_dazu("special.pro", 11);
        anhaengen(&vorspann.literale, "\n");
        anhaengen(&vorspann.literale, t + 1, len - 1);
        anhaengen(&vorspann.literale, "\n");
    } else if (beginnt(t, len, "ps:") || beginnt(t, len, "\"")) {
        kopf_dazu("special.pro", 11);
    } else if (beginnt(t, len, "color")) {
        kopf_dazu("color.pro", 9);
    }
}

bool ps_vorspann_aktuell(const DVI_DOC* doc) {
    if (!vorspann.gueltig || std::strcmp(vorspann.datei, doc->datei) != 0) return false;
    PLAT_STEMPEL st;
    plat_file_stamp(doc->datei, &st);
    return st.groesse == vorspann.stempel.groesse && st.zeit == vorspann.stempel.zeit;
}

void ps_seite_ende(DVI_DOC* doc, SEITE* s, int32_t w, int32_t h) {
    if (!zeichnet || w <= 0 || h <= 0 || h > INT32_MAX / 2) return;
    h *= 2;  // the picture above, the engine's glyphs to take away below
    static char pfade[KOEPFE][PFAD];
    PUFFER rest = {};
    uint64_t schluessel = 0;
    GRUND grund = programm_bauen(doc, w, h, pfade, &rest, &schluessel);
    GEMALT* g = nullptr;
    if (grund == GUT) {
        g = finden(schluessel, w, h);
        if (!g) g = malen(doc, schluessel, pfade, &rest, w, h);
        grund = !g ? KEIN_SPEICHER : g->grund;
    }
    plat_free(rest.text);
    if (grund != GUT) {
        fehlt(doc, grund);
        return;
    }
    MFDB oben = g->img, unten = g->img;
    oben.fd_h = unten.fd_h = h / 2;
    unten.fd_addr += (size_t)(h / 2) * bild_zeile(&g->img);
    wegnehmen(s, &unten);
    int32_t h_alt = doc->i_cur_h, v_alt = doc->i_cur_v;
    doc->i_cur_h = doc->i_cur_v = 0;
    bild_setzen(doc, s, &oben, doc->h_dpi, doc->v_dpi, 0, false);
    doc->i_cur_h = h_alt;
    doc->i_cur_v = v_alt;
}

int ps_seite_frei() {
    for (GEMALT** z = &gemalt; *z; z = &(*z)->naechstes) {
        GEMALT* g = *z;
        if (!g->img.fd_addr) continue;  // failures are kept: they hold no pixels
        *z = g->naechstes;
        bild_frei(&g->img);
        plat_free(g);
        return 1;
    }
    return 0;
}

void ps_seiten_vergessen() {
    while (gemalt) {
        GEMALT* g = gemalt;
        gemalt = g->naechstes;
        bild_frei(&g->img);
        plat_free(g);
    }
    gefunden_anzahl = 0;
    fehl_datei[0] = 0;
}

long ps_seiten_ohne_bild(const char* datei, int* grund) {
    bool keine = std::strcmp(fehl_datei, datei) != 0 || fehl_anzahl == 0;
    if (grund) *grund = keine ? GUT : fehl_grund;
    return keine ? 0 : fehl_anzahl;
}

const char* ps_grund_text(int grund) { return grund > GUT && grund < GRUENDE ? GRUND_ENGLISCH[grund] : ""; }

const char* ps_grund_meldung(int grund) { return grund > GUT && grund < GRUENDE ? GRUND_TEXT[grund] : ""; }
