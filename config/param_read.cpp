// Reading the parameter file: "#", a kind letter, a space, the value.
#include <cstring>

#include "config/param_file.h"
#include "config/magnification.h"
#include "core/runtime.h"
#include "core/settings.h"

namespace {

const int16_t MSG_PARAMETERDATEI_DEFEKT = 3206;
const int16_t MSG_PROGRAMM_RELATIV = 3264;

bool ist_ende(int32_t c) { return c < 0 || c > 255; }

// The decimal value of a text as atol reads it, held to 32 bits
// (saturated, so that an over-long number cannot overflow).
int32_t zahl_wert(const char* s) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
    bool negativ = false;
    if (*s == '+' || *s == '-') negativ = (*s++ == '-');
    const int64_t grenze = negativ ? 2147483648LL : 2147483647LL;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        v = v * 10 + (*s - '0');
        if (v > grenze) v = grenze;
    }
    return static_cast<int32_t>(negativ ? -v : v);
}

// The low 16 bits, as a 16-bit setting keeps them.
int16_t tief16(int32_t v) {
    uint16_t u = static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu);
    return u >= 0x8000u ? static_cast<int16_t>(static_cast<int32_t>(u) - 0x10000) : static_cast<int16_t>(u);
}

// Reading position in a line. `aus` is set once a field ended without a
// comma: whatever the line should have held after that is missing, and
// missing values leave their settings unchanged.
struct Zeile {
    char* pos;
    bool aus;
};

bool fehlt(const Zeile& z) { return z.aus || *z.pos == 0; }

void flag_zeichen(Zeile& z, int32_t& flag) {
    if (fehlt(z)) return;
    flag = *z.pos++ != '0';
}

void zeichen_ueberspringen(Zeile& z) {
    if (!fehlt(z)) z.pos++;
}

// A field of at most len characters into dest (len + 1 bytes).
bool feld(Zeile& z, char* dest, int16_t len, bool numerisch) {
    if (z.aus) return false;
    char* vorher = z.pos;
    read_part_str(dest, &z.pos, len, numerisch ? 1 : 0);
    if (z.pos == vorher || z.pos[-1] != ',') z.aus = true;
    return true;
}

bool zahl_feld(Zeile& z, int16_t len, int32_t& wert) {
    char text[16];
    if (!feld(z, text, len, true)) return false;
    wert = zahl_wert(text);
    return true;
}

void zahl_feld32(Zeile& z, int16_t len, int32_t& setting) { zahl_feld(z, len, setting); }

void zahl_feld16(Zeile& z, int16_t len, int16_t& setting) {
    int32_t wert = 0;
    if (zahl_feld(z, len, wert)) setting = tief16(wert);
}

// #A H_DPI,V_DPI,TREIBER_NAME,TOLERANZ,<SCRDPI_ON><SCRDPI>
void zeile_a(Zeile& z) {
    zahl_feld32(z, 4, H_DPI);
    zahl_feld32(z, 4, V_DPI);
    feld(z, TREIBER_NAME, 15, false);
    zahl_feld16(z, 4, TOLERANZ);
    flag_zeichen(z, SCRDPI_ON);
    if (fehlt(z)) return;
    char text[4];
    int n = 0;
    while (n < 3 && z.pos[n] != 0) {
        text[n] = z.pos[n];
        n++;
    }
    text[n] = 0;
    SCRDPI = tief16(zahl_wert(text));
}

// #F: one character per setting; positions 19-20 the font count.
void zeile_f(const char* l) {
    const size_t n = std::strlen(l);
    auto code = [l](int pos) { return static_cast<int32_t>(static_cast<unsigned char>(l[pos - 1])); };
    auto an_ausser_null = [&](int pos, int32_t& flag) { if (n >= size_t(pos)) flag = code(pos) != '0'; };
    auto an_nur_eins = [&](int pos, int32_t& flag) { if (n >= size_t(pos)) flag = code(pos) == '1'; };
    if (n >= 1) VERSION = code(1) - '0';
    an_ausser_null(2, PROTOKOLL_DATEI);
    an_ausser_null(3, FARBEN);
    an_ausser_null(4, FULL_IT);
    an_ausser_null(5, UNSORT_ON);
    an_ausser_null(6, NO_BUFFER);
    an_ausser_null(7, LESS_MEM);
    an_ausser_null(8, PROTOKOLL_FENSTER);
    if (n >= 9 && code(9) != '0') NO_MINT = 1;
    for (int i = 0; i < 3; i++)
        if (n >= size_t(10 + i)) maus_2_action[i] = tief16(code(10 + i) - '0');
    if (n >= 13) USER = code(13) - '0';
    an_nur_eins(14, VERZERRE);
    int32_t mm = MM;
    an_nur_eins(15, mm);
    MM = tief16(mm);
    an_nur_eins(16, NUR_GANZE_SEITEN);
    an_nur_eins(17, SEITEN_VON_LINKS);
    an_nur_eins(18, PHYSIKAL);
    if (n >= 20) {
        int16_t anzahl = tief16(10 * (code(19) - '0') + (code(20) - '0'));
        MAX_NUMBER_OF_FONTS = anzahl <= 0 ? 8 : anzahl;
    }
}

// #G <SHOW_IMG><GRAFIKEN>
// A line without even the flag leaves both settings as they are.
void zeile_g(Zeile& z) {
    if (fehlt(z)) return;
    flag_zeichen(z, SHOW_IMG);
    setze_text(GRAFIKEN, sizeof GRAFIKEN, z.pos);
}

// #I <EMTEX_SPEC><SKAL_EMTEX>EM_X,EM_Y,<KRANICH><CSG><EPIC><PASTEX>
void zeile_i(Zeile& z) {
    flag_zeichen(z, EMTEX_SPEC);
    flag_zeichen(z, SKAL_EMTEX);
    zahl_feld16(z, 7, EM_X);
    zahl_feld16(z, 7, EM_Y);
    flag_zeichen(z, KRANICH_SPEC);
    flag_zeichen(z, CSG_SPEC);
    flag_zeichen(z, EPIC_SPEC);
    flag_zeichen(z, PASTEX_SPEC);
}

// #L <BREITE_ON>BREITE,<HOEHE_ON>HOEHE,D_RAND_L,D_RAND_O
void zeile_l(Zeile& z) {
    flag_zeichen(z, BREITE_ON);
    feld(z, BREITE, 8, true);
    flag_zeichen(z, HOEHE_ON);
    feld(z, HOEHE, 8, true);
    feld(z, D_RAND_L, 7, true);
    feld(z, D_RAND_O, 7, true);
}

// #N <TITEL_ON><LAYOUT_ON>1MODULO,BLAETTER,{<ON><BACK>X,Y} x 4
void zeile_n(Zeile& z) {
    flag_zeichen(z, TITEL_ON);
    flag_zeichen(z, LAYOUT_ON);
    zeichen_ueberspringen(z);
    zahl_feld16(z, 4, MODULO_FAKTOR);
    zahl_feld16(z, 4, BLAETTER_FAKTOR);
    for (int i = 0; i < 4; i++) {
        flag_zeichen(z, LAY_ON[i]);
        flag_zeichen(z, LAY_BACK[i]);
        feld(z, LAY_X[i], 7, true);
        feld(z, LAY_Y[i], 7, true);
    }
}

// #O <DATEI_DRUCKEN>PRINT_FILE,DRIVER,PRIORITAET,OPTIONEN
void zeile_o(Zeile& z) {
    flag_zeichen(z, DATEI_DRUCKEN);
    feld(z, PRINT_FILE, 64, false);
    feld(z, DRIVER, 64, false);
    zahl_feld16(z, 7, PRIORITAET);
    feld(z, OPTIONEN, 7, false);
}

// #R RAND_L,RAND_O,RAND_R,RAND_U
void zeile_r(Zeile& z) {
    feld(z, RAND_L, 7, true);
    feld(z, RAND_O, 7, true);
    feld(z, RAND_R, 7, true);
    feld(z, RAND_U, 7, true);
}

// #D <FARB_SPEC><PSFIG_SPEC><PS_SPEC>: the dvips family's switches.
void zeile_d(Zeile& z) {
    flag_zeichen(z, FARB_SPEC);
    flag_zeichen(z, PSFIG_SPEC);
    flag_zeichen(z, PS_SPEC);
}

void zeile_z(const char* l) {
    int32_t wert = zahl_wert(l);
    setze_vergroesserung(wert == 0 ? 1000 : wert);
}

// The program a #H, #K or #E line starts: for #H the whole line (the
// setting is the program's name, blanks and all), else its first word,
// quotes removed. It must be a full path or a bare name looked up in the
// search path: a name relative to the current folder would run whatever
// a document folder brings along.
bool programm_zulaessig(char art, const char* zeile) {
    const char* p = zeile;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == 0) return true;  // no program: the line switches it off
    char name[ZEILEN_PUFFER];
    size_t n = 0;
    bool in_anf = false;
    for (; *p && (art == 'H' || in_anf || (*p != ' ' && *p != '\t')); ++p) {
        if (*p == '"' && art != 'H') {
            in_anf = !in_anf;
            continue;
        }
        if (n + 1 < sizeof name) name[n++] = *p;
    }
    name[n] = 0;
    return plat_programm_art(name) != PROG_RELATIV;
}

bool ist_kennung(int32_t c) { return c != 0 && std::strchr("ABDEFGHIKLMNOPQRSVZ", static_cast<int>(c)) != nullptr; }

// Reads the rest of the line and applies it by its kind letter; false
// when the line names a program that may not be started.
bool zeile_anwenden(FHANDLE fh, char art) {
    char zeile[ZEILEN_PUFFER];
    read_datei_str(fh, zeile);
    Zeile z = {zeile, false};
    if ((art == 'H' || art == 'K' || art == 'E') && !programm_zulaessig(art, zeile)) return false;
    switch (art) {
        case 'P': setze_text(FONTPATH1, sizeof FONTPATH1, zeile); break;
        case 'Q': setze_text(FONTPATH2, sizeof FONTPATH2, zeile); break;
        case 'S': setze_text(DVI_STD, sizeof DVI_STD, zeile); break;
        case 'M': setze_text(MISSING, sizeof MISSING, zeile); break;
        case 'K': setze_text(FONT_MAKER, sizeof FONT_MAKER, zeile); break;
        case 'E': setze_text(EDITOR, sizeof EDITOR, zeile); break;
        case 'H': setze_text(GHOSTSCRIPT, sizeof GHOSTSCRIPT, zeile); break;
        case 'D': zeile_d(z); break;
        case 'G': zeile_g(z); break;
        case 'Z': zeile_z(zeile); break;
        case 'V': AENDERUNGEN_ZEIGEN = zeile[0] == '0' ? 0 : 1; break;
        case 'B': PS_BILDER = zeile[0] == '0' ? 0 : 1; break;
        case 'F': zeile_f(zeile); break;
        case 'A': zeile_a(z); break;
        case 'R': zeile_r(z); break;
        case 'L': zeile_l(z); break;
        case 'O': zeile_o(z); break;
        case 'N': zeile_n(z); break;
        case 'I': zeile_i(z); break;
        default: break;
    }
    return true;
}

}  // namespace

int16_t read_parameter_datei(const char* para_dat) {
    FHANDLE fh = Fopen(para_dat, 0);
    if (fh == INVALID_FHANDLE) return 0;
    bool gemeldet = false, programm_gemeldet = false;
    for (;;) {
        int32_t c;
        do c = Fcharget(fh);
        while (!ist_ende(c) && c != '#');
        if (ist_ende(c)) break;
        int32_t art = Fcharget(fh);
        if (ist_ende(art)) break;
        // A "#" at the end of a line has no letter: the next line is a line
        // of its own, not this one's separator.
        if (art == 0 || art == 10 || art == 13) continue;
        int32_t trenner = Fcharget(fh);
        if (trenner != ' ' && !gemeldet) {
            Warning(MSG_PARAMETERDATEI_DEFEKT);
            gemeldet = true;
        }
        // A line end as separator ends an empty line; it must not pull the
        // next line in as this line's value.
        if (trenner == 10 || trenner == 13) Fseek(-1, fh, 1);
        if (!ist_kennung(art)) continue;
        if (!zeile_anwenden(fh, static_cast<char>(art)) && !programm_gemeldet) {
            Error(MSG_PROGRAMM_RELATIV, 0);
            programm_gemeldet = true;
        }
    }
    Fclose(fh);
    return 1;
}
