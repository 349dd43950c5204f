// The missing-font file: one line per font and magnification that the
// font search could not find, in the form the TeX distribution expects.
#include "fonts/missing.h"

#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "fonts/font_maker.h"

FHANDLE miss;

namespace {

bool gueltig(FHANDLE h) { return h != INVALID_FHANDLE && h != 0; }

void datei_name(char* ziel, const char* dvi) {
    if (VERSION != REIHER_TEX) {
        snprintf(ziel, 128, "%s", MISSING);
        return;
    }
    // The DVI file's name with its extension (last four characters) replaced.
    size_t n = strlen(dvi);
    n = n >= 4 ? n - 4 : n;
    if (n > 123) n = 123;
    memcpy(ziel, dvi, n);
    strcpy(ziel + n, ".fts");
}

int oeffnen(const char* dvi) {
    char name[128];
    datei_name(name, dvi);
    FHANDLE h = Fopen(name, 2);
    if (!gueltig(h)) {
        // A created file is open for writing only; it is opened again so
        // that later entries can be looked up in it.
        h = Fcreate(name, 0);
        if (!gueltig(h)) return 0;
        if (VERSION == REIHER_TEX) Fwrite(h, 3, "%\r\n");
        Fclose(h);
        h = Fopen(name, 2);
        if (!gueltig(h)) return 0;
    }
    miss = h;
    return 1;
}

// A name that may not be passed to a program (the file is input for
// making fonts) is written under every convention as a "#" comment line,
// never as an entry, with its control characters replaced. ("%" would be
// taken for the "%" line that begins a Reiher-TeX file.)
void kommentar_eintrag(char* ziel, size_t groesse, const char* font, int32_t mag) {
    char name[128];
    snprintf(name, sizeof name, "%s", font);
    for (char* p = name; *p; p++)
        if ((unsigned char)*p < 32) *p = '?';
    snprintf(ziel, groesse, "# %s in magnification %ld\r", name, (long)mag);
}

void eintrag_bauen(const DVI_DOC* doc, char* ziel, size_t groesse, const char* font, int32_t mag) {
    if (!schlichter_fontname(font))
        kommentar_eintrag(ziel, groesse, font, mag);
    else if (VERSION == TDS_TEX) {
        // A TDS entry is the command that makes the font.
        if (mktexpk_zeile(doc, font, mag, ziel, (int)groesse - 1))
            strcat(ziel, "\r");
        else
            kommentar_eintrag(ziel, groesse, font, mag);
    } else if (VERSION == KRANICH_TEX)
        snprintf(ziel, groesse, "res%ld.%.3s %s %.1ld.%.3ld\r", (long)H_DPI, TREIBER_NAME, font,
                 (long)(mag / 1000), (long)(mag % 1000));
    else
        snprintf(ziel, groesse, "%s in magnification %ld\r", font, (long)mag);
}

// Lines of the open file, read from its start. A line ends at LF, or at CR
// with an optional LF. Lines longer than the buffer are read whole but
// kept cut; such a line is longer than any entry and never matches.
struct ZEILEN {
    char puffer[512];
    int32_t pos, fuell;
    int ende;
    int letztes;  // the last byte read, -1 before any
};

int zeichen(ZEILEN* z) {
    if (z->pos >= z->fuell) {
        if (z->ende) return -1;
        z->fuell = Fread(miss, sizeof z->puffer, z->puffer);
        z->pos = 0;
        if (z->fuell <= 0) {
            z->fuell = 0;
            z->ende = 1;
            return -1;
        }
    }
    z->letztes = (unsigned char)z->puffer[z->pos++];
    return z->letztes;
}

// Next line into `zeile`; 0 at the end of the file.
int naechste_zeile(ZEILEN* z, char* zeile, size_t groesse) {
    size_t n = 0;
    int c = zeichen(z);
    if (c < 0) return 0;
    while (c >= 0 && c != '\n') {
        if (c == '\r') {
            c = zeichen(z);
            if (c >= 0 && c != '\n') z->pos--;  // still in the buffer
            break;
        }
        if (n + 1 < groesse) zeile[n++] = (char)c;
        c = zeichen(z);
    }
    zeile[n] = 0;
    return 1;
}

// 1 when a line of the file occurs in the entry. Otherwise `offen` tells
// whether the file's last line lacks its line end.
int schon_verzeichnet(const char* eintrag, int* offen) {
    ZEILEN z{};
    z.letztes = -1;
    char zeile[256];
    while (naechste_zeile(&z, zeile, sizeof zeile))
        if (zeile[0] && strstr(eintrag, zeile)) return 1;
    *offen = z.letztes >= 0 && z.letztes != '\n' && z.letztes != '\r';
    return 0;
}

const int FEHLENDE = 256;
FEHLENDER_FONT fehlende[FEHLENDE];
int32_t fehlende_mag[FEHLENDE];
int fehlend;
long fehlgeschlagen;

// The resolution a font is sought at.
int32_t aufloesung(const DVI_DOC* doc, int32_t mag) { return (int32_t)(((int64_t)doc->h_dpi * mag + 500) / 1000); }

void merken(const DVI_DOC* doc, const char* dvi, const char* font, int32_t mag) {
    FEHLENDER_FONT f;
    memset(&f, 0, sizeof f);
    snprintf(f.dvi, sizeof f.dvi, "%s", dvi ? dvi : "");
    snprintf(f.font, sizeof f.font, "%s", font);
    f.dpi = aufloesung(doc, mag);
    for (int i = 0; i < fehlend; i++)
        if (fehlende_mag[i] == mag && strcmp(fehlende[i].dvi, f.dvi) == 0 && strcmp(fehlende[i].font, f.font) == 0)
            return;
    if (fehlend == FEHLENDE) return;
    fehlende_mag[fehlend] = mag;
    fehlende[fehlend++] = f;
}

}  // namespace

int fehlende_fonts() { return fehlend; }

long fehlgeschlagene_fontsuchen() { return fehlgeschlagen; }

const FEHLENDER_FONT* fehlender_font(int i) { return i >= 0 && i < fehlend ? &fehlende[i] : nullptr; }

void add_to_miss(DVI_DOC* doc, const char* dvi, const char* font, int32_t mag) {
    fehlgeschlagen++;
    merken(doc, dvi, font, mag);
    font_fehlt(font, aufloesung(doc, mag));
    // No list asked for: the protocol line alone.
    bool ohne_datei = VERSION != REIHER_TEX && !MISSING[0];
    if (!ohne_datei && !miss && !oeffnen(dvi ? dvi : "")) {
        Warning(3237);
        return;
    }
    char eintrag[256];
    eintrag_bauen(doc, eintrag, sizeof eintrag, font, mag);
    int offen = 0;
    if (!ohne_datei) Fseek(0, miss, 0);
    if (!ohne_datei && !schon_verzeichnet(eintrag, &offen)) {
        Fseek(0, miss, 2);
        // A last line without its end would run into the new entry.
        if (offen) Fwrite(miss, 2, "\r\n");
        Fwrite(miss, (int32_t)strlen(eintrag), eintrag);
        Fwrite(miss, 1, "\n");
    }
    if (!ohne_datei) Fseek(0, miss, 2);
    // The protocol line without the entry's CR.
    eintrag[strcspn(eintrag, "\r")] = 0;
    protokoll_still();  // the tools name missing fonts themselves
    Message(doc, "missing: ");
    WriteLN(doc, eintrag);
    // The info line says it in the program's words.
    char zeile[160];
    snprintf(zeile, sizeof zeile, "Zeichensatz fehlt: %.64s in Vergrößerung %ld", font, (long)mag);
    plat_set_info_text(zeile);
}

int close_miss() {
    if (!miss) return 0;
    Fclose(miss);
    miss = 0;
    return 1;
}
