// emTeX font libraries: adding a library to the document's list, reading
// its directory, and finding a font in it by name and resolution. The
// directory is searched in memory; every entry is checked against its
// size entry and the directory's end.
#include "fonts/flib.h"

#include <cstring>

#include "core/bytes.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"

namespace {

const int FLIB_VERSION = 2;
const int32_t SIZE_KOPF = 8;   // len[2] nfonts[2] dpi[4]
const int32_t FONT_KOPF = 9;   // len[4] start[4] namelen[1]
const int MAX_KANDIDATEN = 50;
const uint32_t MAX_TOLERANZ = 17179869;  // 262 dpi as 16.16

bool gueltig(FHANDLE h) { return h != INVALID_FHANDLE && h != 0; }

int32_t lesen(FHANDLE h, uint8_t* buf, int32_t n) {
    int32_t gelesen = 0;
    while (gelesen < n) {
        int32_t k = Fread(h, n - gelesen, buf + gelesen);
        if (k <= 0) break;
        gelesen += k;
    }
    return gelesen;
}

uint32_t wort(const uint8_t* p) { return (uint32_t)p[0] << 8 | p[1]; }
uint32_t lang(const uint8_t* p) { return wort(p) << 16 | wort(p + 2); }

// Reads header and directory of file `name`; the directory (dir_len + 1
// zeroed bytes) in *verz. 1 read, 0 no library, -1 cannot be opened. A
// library that cannot be used has its reason in *grund (else null).
int verzeichnis_lesen(const char* name, FLIB_HEAD* kopf, uint8_t** verz, const char** grund) {
    *verz = nullptr;
    *grund = nullptr;
    FHANDLE h = Fopen(name, 0);
    if (!gueltig(h)) return -1;
    uint8_t k[FLIB_KOPF] = {0};
    int ok = lesen(h, k, FLIB_KOPF) == FLIB_KOPF && flib_kopf(k, kopf);
    if (!ok && memcmp(k, "FLIB", 4) == 0) *grund = k[4] != FLIB_VERSION ? "andere Version" : "Kopf zu kurz";
    if (ok) {
        uint32_t dir_len = (uint16_t)kopf->dir_len, com_len = (uint16_t)kopf->com_len;
        Fseek((int32_t)(FLIB_KOPF + com_len), h, 0);
        // No retry: reclamation would give back library directories first.
        uint8_t* d = (uint8_t*)plat_alloc(dir_len + 1);
        if (d && lesen(h, d, (int32_t)dir_len) == (int32_t)dir_len) {
            *verz = d;
        } else {
            *grund = d ? "Verzeichnis zu kurz" : "zu wenig Speicher";
            if (d) plat_free(d);
            ok = 0;
        }
    }
    Fclose(h);
    return ok;
}

// A library that is not used says so in a protocol line of its own.
void melde_uebergangen(DVI_DOC* doc, const char* name, const char* grund) {
    Message(doc, "Fontbibliothek übergangen (");
    Message(doc, grund);
    Message(doc, "): ");
    WriteLN(doc, name);
}

struct KANDIDAT {
    uint32_t D;
    int32_t pos;  // offset of the size entry in the directory
};

// The name sought: the DVI font name cut at its last '.'.
void gesuchter_name(const char* datei, char* name, size_t n) {
    size_t l = strnlen(datei, n - 1);
    memcpy(name, datei, l);
    name[l] = 0;
    char* punkt = strrchr(name, '.');
    if (punkt) *punkt = 0;
}

int64_t betrag(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

int flib_kopf(const uint8_t* b, FLIB_HEAD* kopf) {
    if (memcmp(b, "FLIB", 4) != 0 || b[4] != FLIB_VERSION) return 0;
    uint8_t* p = (uint8_t*)b + 4;
    memcpy(kopf->magic, b, 4);
    kopf->version = (int16_t)get_word(&p);
    kopf->dir_len = (int16_t)get_word(&p);
    kopf->nsizes = (int16_t)get_word(&p);
    kopf->nfonts = (int16_t)get_word(&p);
    kopf->com_len = (int16_t)get_word(&p);
    return 1;
}

int16_t open_m_flib(DVI_DOC* doc, const char* name) {
    if (doc->no_of_flib < 0) return -1;
    if (strlen(name) >= sizeof doc->flib_name[0]) return -1;
    int16_t i = doc->no_of_flib;
    FLIB_HEAD kopf;
    uint8_t* verz;
    const char* grund;
    int r = verzeichnis_lesen(name, &kopf, &verz, &grund);
    if (grund) melde_uebergangen(doc, name, grund);
    if (r <= 0) return r < 0 ? -1 : 0;
    if (doc->no_of_flib >= FLIB_MAX) {
        plat_free(verz);
        melde_uebergangen(doc, name, "mehr als 16 Bibliotheken");
        return -1;
    }
    strcpy(doc->flib_name[i], name);
    doc->flib_head[i] = kopf;
    doc->flib[i] = verz;
    doc->no_of_flib++;
    return kopf.version;
}

int flib_nachladen(DVI_DOC* doc, int16_t i) {
    if (i < 0 || i >= doc->no_of_flib || i >= FLIB_MAX) return 0;
    if (doc->flib[i]) return 1;
    if (memcmp(doc->flib_head[i].magic, "FLIB", 4) != 0) return 0;
    FLIB_HEAD kopf;
    uint8_t* verz;
    const char* grund;
    if (verzeichnis_lesen(doc->flib_name[i], &kopf, &verz, &grund) <= 0) {
        if (grund) melde_uebergangen(doc, doc->flib_name[i], grund);
        return 0;
    }
    doc->flib_head[i] = kopf;
    doc->flib[i] = verz;
    return 1;
}

int16_t find_m_flib_font(const char* name, const uint8_t* pos, const uint8_t* ende, int32_t nfonts, FONT_HEAD* fn) {
    size_t laenge = strlen(name);
    for (int32_t i = 0; i < nfonts; ++i) {
        if (ende - pos < FONT_KOPF) return 0;
        uint8_t* p = (uint8_t*)pos;
        fn->len = get_long(&p);
        fn->start = get_long(&p);
        fn->namelen = (uint8_t)get_byte(&p);
        if (ende - p < fn->namelen) return 0;
        if (fn->namelen == laenge && memcmp(p, name, laenge) == 0) return 1;
        pos = p + fn->namelen;
    }
    return 0;
}

int16_t find_m_flib(DVI_DOC* doc, fnts* font, int32_t mag, int16_t tol, int16_t fnr) {
    if (fnr < 0 || fnr >= doc->no_of_flib || fnr >= FLIB_MAX || !doc->flib[fnr]) return 0;
    const uint8_t* verz = doc->flib[fnr];
    int32_t dir_len = (uint16_t)doc->flib_head[fnr].dir_len;
    int32_t nsizes = (uint16_t)doc->flib_head[fnr].nsizes;
    char name[sizeof font->datei];
    gesuchter_name(font->datei, name, sizeof name);

    int64_t T = (int64_t)tol * doc->h_dpi * 8192 / 125;
    if (T < 0 || T > (int64_t)MAX_TOLERANZ) T = MAX_TOLERANZ;
    int64_t R = (int64_t)mag * doc->h_dpi / 125 * 8192;

    KANDIDAT k[MAX_KANDIDATEN];
    int n = 0;
    int32_t pos = 0;
    for (int32_t s = 0; s < nsizes && dir_len - pos >= SIZE_KOPF; ++s) {
        int64_t D = betrag((int64_t)(int32_t)lang(verz + pos + 4) - R);
        if (D < T && n < MAX_KANDIDATEN) k[n++] = KANDIDAT{(uint32_t)D, pos};
        pos += SIZE_KOPF + (int32_t)wort(verz + pos);
    }
    // Nearest first; of equal distances the one found first.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && k[j].D < k[j - 1].D; --j) {
            KANDIDAT t = k[j];
            k[j] = k[j - 1];
            k[j - 1] = t;
        }
    for (int i = 0; i < n; ++i) {
        const uint8_t* e = verz + k[i].pos;
        int32_t rest = dir_len - k[i].pos - SIZE_KOPF;
        int32_t len = (int32_t)wort(e);
        // The font entries stay inside their size entry and the directory.
        const uint8_t* ende = e + SIZE_KOPF + (len < rest ? len : rest);
        FONT_HEAD fn;
        if (!find_m_flib_font(name, e + SIZE_KOPF, ende, (int32_t)wort(e + 2), &fn)) continue;
        font->status.flib = 1;
        font->status.flib_nr = (uint8_t)fnr;
        font->offset = fn.start;
        font->len = fn.len;
        strcpy(font->datei, doc->flib_name[fnr]);
        return 1;
    }
    return 0;
}
