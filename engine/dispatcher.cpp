// The command dispatcher: options in the manner of a command line change
// the settings, and every file name opens a document in a window of its own.
#include "engine/dispatcher.h"

#include <cstring>

#include "config/param_file.h"
#include "config/magnification.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "engine/print_range.h"
#include "engine/src_search.h"
#include "engine/src_table.h"
#include "platform/display.h"

namespace {

const int MAX_TOKENS = 30;
const int32_t LETZTE_SEITE = 8388607;
const int16_t MSG_ZUWENIG_SPEICHER = 3214;

// What one call carries from token to token.
struct Aufruf {
    int32_t start = 0;
    int32_t ende = LETZTE_SEITE;
    int32_t drucke = -2;  // -2 no print request yet, 1 range set, 0 switched off
    int32_t faktor = 0;
    DVI_DOC* doc = nullptr;
    // -zfLINE:FILE: the forward search for the next document opened.
    int32_t such_zeile = -1;
    char such_datei[SRC_NAME] = "";
};

// Set while a command line that another start handed on is carried out:
// a file open already is brought to the front instead of opened again.
bool von_aussen = false;

DVI_DOC* letztes_doc = nullptr;
int16_t letztes_ergebnis = 0;

bool ist_blank(char c) { return c == ' ' || c == '\t'; }

// Splits in place at blanks; double quotes group what stands between them
// into one token (blanks and all) and are dropped, so that a name with
// blanks can be passed as "C:\Meine Texte\a.dvi". A string without quotes
// splits as it always did. A token beyond the last one kept is ignored.
int zerlege(char* s, char* tokens[MAX_TOKENS]) {
    int n = 0;
    char* r = s;
    while (*r != 0) {
        while (ist_blank(*r)) r++;
        if (*r == 0 || n == MAX_TOKENS) break;
        char* w = r;  // the token is written over itself, never ahead
        tokens[n] = w;
        bool in_anfuehrung = false;
        while (*r != 0 && (in_anfuehrung || !ist_blank(*r))) {
            if (*r == '"') in_anfuehrung = !in_anfuehrung;
            else *w++ = *r;
            r++;
        }
        bool ende = *r == 0;
        *w = 0;
        if (!ende) r++;
        if (tokens[n][0] != 0) n++;  // "" names nothing
        if (ende) break;
    }
    return n;
}

char gross(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The value's leading decimal digits; 0 when there are none. Held below
// the 32-bit limit, so that a long run of digits cannot overflow.
int32_t zahl(const char* s) {
    int32_t v = 0;
    for (; *s >= '0' && *s <= '9'; s++) v = v > 214748363 ? 2147483647 : v * 10 + (*s - '0');
    return v;
}

// The low 16 bits of a value, as a 16-bit setting keeps them.
int16_t tief16(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v) & 0xFFFFu;
    return static_cast<int16_t>(u >= 0x8000u ? static_cast<int32_t>(u) - 0x10000 : static_cast<int32_t>(u));
}

// -m with a sign: a negative magnification is refused like one too large.
void vergroesserung(const char* wert) {
    int32_t n = wert[0] == '-' ? -zahl(wert + 1) : zahl(wert);
    setze_vergroesserung(n);
}

void wenn_positiv(int32_t& setting, const char* wert) {
    int32_t n = zahl(wert);
    if (n > 0) setting = n;
}

// -ZD names a parameter file; it counts only as the first token.
bool ist_zd(const char* t) { return t[0] == '-' && gross(t[1]) == 'Z' && gross(t[2]) == 'D'; }

void lies_parameterdatei(const char* name) {
    if (name[0] == 0 || Fattrib(name, 0, 0) != 1) return;
    char voll[sizeof PARA_DAT];
    if (!plat_full_path(name, voll, sizeof voll)) {
        if (std::strlen(name) >= sizeof voll) return;  // a cut name would be another file
        std::strcpy(voll, name);
    }
    setze_text(PARA_DAT, sizeof PARA_DAT, voll);
    read_parameter_datei(PARA_DAT);
}

// LINE:FILE of the forward search; a value without both is no request.
void such_option(Aufruf& a, const char* wert) {
    a.such_zeile = -1;
    a.such_datei[0] = 0;
    const char* doppelpunkt = std::strchr(wert, ':');
    if (!doppelpunkt || doppelpunkt == wert || doppelpunkt[1] == 0) return;
    for (const char* p = wert; p < doppelpunkt; ++p)
        if (*p < '0' || *p > '9') return;
    setze_text(a.such_datei, sizeof a.such_datei, doppelpunkt + 1);
    a.such_zeile = zahl(wert);
}

void z_option(Aufruf& a, char buchstabe, const char* wert) {
    switch (buchstabe) {
        case 'F': such_option(a, wert); break;
        case 'A': wenn_positiv(a.faktor, wert); break;
        case 'I': setze_text(TREIBER_NAME, sizeof TREIBER_NAME, wert); break;
        // Without a digit there is no distribution to select.
        case 'L':
            if (wert[0] != 0) VERSION = static_cast<unsigned char>(wert[0]) - '0';
            break;
        case 'R': wenn_positiv(H_DPI, wert); break;
        case 'S': wenn_positiv(V_DPI, wert); break;
        case 'W':
            setze_text(BREITE, sizeof BREITE, wert);
            BREITE_ON = 1;
            break;
        // ZD was taken first; ZN (a frame of its own) is the start-up's
        // business; any other Z option means nothing.
        default: break;
    }
}

void option(Aufruf& a, const char* t) {
    char buchstabe = gross(t[1]);
    if (buchstabe == 0) return;
    const char* wert = t + 2;
    switch (buchstabe) {
        case 'A':
            setze_text(PRINT_FILE, sizeof PRINT_FILE, wert);
            DATEI_DRUCKEN = 1;
            break;
        case 'B':
            wenn_positiv(a.start, wert);
            if (a.drucke == -2) a.drucke = 1;
            break;
        case 'D': ADD_BLAETTER_DRUCK = 1; break;
        case 'E':
            wenn_positiv(a.ende, wert);
            if (a.drucke == -2) a.drucke = 1;
            break;
        case 'F': setze_text(FONTPATH1, sizeof FONTPATH1, wert); break;
        case 'G': setze_text(GRAFIKEN, sizeof GRAFIKEN, wert); break;
        case 'H': setze_text(RAND_L, sizeof RAND_L, wert); break;
        case 'L': setze_text(D_RAND_L, sizeof D_RAND_L, wert); break;
        case 'M': vergroesserung(wert); break;
        case 'N': a.drucke = 0; break;
        case 'O': setze_text(D_RAND_O, sizeof D_RAND_O, wert); break;
        case 'P':
            setze_text(HOEHE, sizeof HOEHE, wert);
            HOEHE_ON = 1;
            break;
        case 'Q': USER = EX; break;
        case 'R': REVERS_DRUCK = 1; break;
        case 'T': {
            int32_t n = zahl(wert);
            int16_t toleranz = tief16(n > 214748364 ? 0 : n * 10);
            if (toleranz > 0) TOLERANZ = toleranz;
            break;
        }
        case 'U':
            UNSORT_ON = 1;
            UNSORT_DRUCK = 1;
            break;
        case 'V': setze_text(RAND_O, sizeof RAND_O, wert); break;
        case 'Z':
            if (t[2] != 0) z_option(a, gross(t[2]), t + 3);
            break;
        default: break;  // C, I, J, K, S, W, X, Y and everything else
    }
}

// A record made like a new document's, bound to a minimised window;
// null when there is no memory or no window.
DVI_DOC* neues_fenster(const Aufruf& a, const char* datei) {
    DVI_DOC* doc = neues_doc();
    if (doc == nullptr) {
        Tos_Fatal(nullptr, 0, MSG_ZUWENIG_SPEICHER);
        return nullptr;
    }
    init_treiber(doc);
    // The factor is kept in 5 bits; a multiple of 32 would leave 0, by
    // which the display buffer would divide, so the default stays then.
    uint32_t faktor = a.faktor > 0 ? static_cast<uint32_t>(a.faktor) % 32u : 0u;
    if (faktor != 0) {
        doc->status.hfaktor = faktor;
        doc->status.vfaktor = faktor;
    }
    doc->status.reading = 1;
    if (plat_create_doc_window(doc, datei) == 0) {
        FreeDoc(doc);
        return nullptr;
    }
    return doc;
}

// The forward search asked for before this document's name.
void suche(Aufruf& a) {
    if (a.such_zeile < 0 || !a.doc || !a.doc->seiten || a.doc->status.reading) return;
    vorwaerts_suche(a.doc, a.such_zeile, a.such_datei);
    a.such_zeile = -1;
}

// A document open already, for a command line from another start.
bool schon_offen(Aufruf& a, const char* datei) {
    if (!von_aussen) return false;
    DVI_DOC* offen = plat_find_doc_window(datei);
    if (!offen) return false;
    a.doc = plat_bring_to_front(offen);
    letztes_doc = a.doc;
    letztes_ergebnis = a.doc ? 1 : 0;
    suche(a);
    return true;
}

void oeffne(Aufruf& a, const char* datei) {
    if (schon_offen(a, datei)) return;
    a.doc = neues_fenster(a, datei);
    letztes_doc = a.doc;
    letztes_ergebnis = 0;
    if (a.doc == nullptr) return;
    letztes_ergebnis = open_doc(a.doc, a.start);
    a.doc->status.reading = 0;
    // A file that could not be opened leaves no window behind: it closes
    // once the frame's call has returned.
    if (letztes_ergebnis != 1) a.doc->close_pending = 1;
    if (letztes_ergebnis == 1) suche(a);
    if (a.drucke > 0) {
        int16_t doppelt = static_cast<int16_t>(ADD_BLAETTER_DRUCK);
        int16_t unsortiert = static_cast<int16_t>(UNSORT_ON);
        if (REVERS_DRUCK)
            drucke_von_bis(a.doc, a.ende, a.start, doppelt, unsortiert);
        else
            drucke_von_bis(a.doc, a.start, a.ende, doppelt, unsortiert);
        a.drucke = 0;  // a print range applies to the next file only
    }
}

}  // namespace

int16_t process_cmd(int16_t, char* argument_v, uintptr_t hwnd) {
    Aufruf a;
    letztes_doc = nullptr;
    letztes_ergebnis = 0;
    char* tokens[MAX_TOKENS];
    int n = argument_v != nullptr ? zerlege(argument_v, tokens) : 0;
    int erstes = 0;
    if (n > 0 && ist_zd(tokens[0])) {
        lies_parameterdatei(tokens[0] + 3);
        erstes = 1;
    }
    for (int i = erstes; i < n; i++) {
        if (tokens[i][0] == '-')
            option(a, tokens[i]);
        else
            oeffne(a, tokens[i]);
    }
    if (a.doc == nullptr) plat_request_open_dialog(hwnd);
    return 0;
}

int16_t process_cmd_von_aussen(char* argument_v, uintptr_t hwnd) {
    bool vorher = von_aussen;
    von_aussen = true;
    process_cmd(1, argument_v, hwnd);
    von_aussen = vorher;
    return 0;
}

DVI_DOC* last_doc() { return letztes_doc; }

int16_t last_open_result() { return letztes_ergebnis; }
