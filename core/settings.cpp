// The settings and their initial values. Each value is written down once,
// in the lists below: they define the variables (constant-initialised, so
// the values hold before any other code runs) and drive settings_reset().
#include "core/settings.h"

#include <cstring>

// Numbers and flags: type, name, initial value.
#define BW_ZAHLEN(X)                     \
    X(int32_t, H_DPI, 101)               \
    X(int32_t, V_DPI, 101)               \
    X(int32_t, MAG, 1000)                \
    X(int16_t, TOLERANZ, 50)             \
    X(int32_t, VERSION, KRANICH_TEX)     \
    X(int16_t, SCRDPI, 72)               \
    X(int32_t, SCRDPI_ON, 0)             \
    X(int32_t, SHOW_IMG, 1)              \
    X(int32_t, SKAL_EMTEX, 0)            \
    X(int16_t, EM_X, 300)                \
    X(int16_t, EM_Y, 300)                \
    X(int32_t, EMTEX_SPEC, 1)            \
    X(int32_t, KRANICH_SPEC, 1)          \
    X(int32_t, CSG_SPEC, 1)              \
    X(int32_t, EPIC_SPEC, 1)             \
    X(int32_t, PASTEX_SPEC, 1)           \
    X(int32_t, FARB_SPEC, 1)             \
    X(int32_t, PSFIG_SPEC, 1)            \
    X(int32_t, PS_SPEC, 1)               \
    X(int32_t, PS_BILDER, 1)             \
    X(int32_t, BREITE_ON, 0)             \
    X(int32_t, HOEHE_ON, 0)              \
    X(int32_t, UNSORT_ON, 0)             \
    X(int32_t, PHYSIKAL, 1)              \
    X(int32_t, LESS_MEM, 0)              \
    X(int16_t, MAX_NUMBER_OF_FONTS, 8)   \
    X(int32_t, NO_BUFFER, 0)             \
    X(int32_t, NUR_GANZE_SEITEN, 0)      \
    X(int32_t, SEITEN_VON_LINKS, 0)      \
    X(int32_t, PROTOKOLL_FENSTER, 1)     \
    X(int32_t, PROTOKOLL_DATEI, 0)       \
    X(int32_t, USER, DAU)                \
    X(int32_t, TITEL_ON, 1)              \
    X(int32_t, LAYOUT_ON, 0)             \
    X(int16_t, MODULO_FAKTOR, 1)         \
    X(int16_t, BLAETTER_FAKTOR, 1)       \
    X(int32_t, DATEI_DRUCKEN, 0)         \
    X(int32_t, ADD_BLAETTER_DRUCK, 0)    \
    X(int32_t, UNSORT_DRUCK, 0)          \
    X(int32_t, REVERS_DRUCK, 0)          \
    X(int16_t, PRIORITAET, 20)           \
    X(int32_t, FARBEN, 0)                \
    X(int32_t, FULL_IT, 0)               \
    X(int32_t, VERZERRE, 0)              \
    X(int32_t, NO_MINT, 0)               \
    X(int16_t, MM, 1)                    \
    X(int32_t, AENDERUNGEN_ZEIGEN, 1)

// Texts: name, size in bytes, initial value.
#define BW_TEXTE(X)                                   \
    X(FONTPATH1, 128, "")                             \
    X(FONTPATH2, 128, "")                             \
    X(TREIBER_NAME, 16, "")                           \
    X(MISSING, 128, "A:\\tex\\missing.fnt")           \
    X(FONT_MAKER, 128, "")                            \
    X(GRAFIKEN, 128, ".")                             \
    X(RAND_L, 8, "1in")                               \
    X(RAND_O, 8, "1in")                               \
    X(RAND_R, 8, "")                                  \
    X(RAND_U, 8, "")                                  \
    X(D_RAND_L, 8, "")                                \
    X(D_RAND_O, 8, "")                                \
    X(BREITE, 9, "")                                  \
    X(HOEHE, 9, "")                                   \
    X(PRINT_FILE, 128, "")                            \
    X(DVI_STD, 128, "A:\\tex\\texout\\dvi\\*.*")      \
    X(DRIVER, 128, "A:\\tex\\img.ttp")                \
    X(OPTIONEN, 18, "")                               \
    X(PARA_DAT, 128, "dvi.cnf")                       \
    X(EDITOR, 128, "")                                \
    X(GHOSTSCRIPT, 128, "")

// Turns one row of the number list into a definition: X(int16_t, TOLERANZ, 50) becomes int16_t
// TOLERANZ = 50. The type must match the extern declaration in settings.h, or the compiler rejects
// it.
#define BW_DEFINE_ZAHL(typ, name, wert) typ name = wert;
// The literal must fit with its closing zero, or the definition does not compile: "1in" takes 4 of
// RAND_L's 8 bytes, and the other 4 start as zero.
#define BW_DEFINE_TEXT(name, groesse, wert) char name[groesse] = wert;
BW_ZAHLEN(BW_DEFINE_ZAHL)
BW_TEXTE(BW_DEFINE_TEXT)

// The per-slot and per-button arrays.
namespace {
// Kept as a table because the definition of maus_2_action and settings_reset() both read it, so
// the two cannot drift apart.
const int16_t MAUS_ANFANG[3] = {1, 2, 4};
}  // namespace

// The lists make only single numbers and single texts, so the arrays with four slots are defined
// by hand. Their initial values are repeated in settings_reset(), and a change here must be made
// there too.
int32_t LAY_ON[4] = {0, 0, 0, 0};
int32_t LAY_BACK[4] = {0, 0, 0, 0};
char LAY_X[4][8] = {"", "", "", ""};
char LAY_Y[4][8] = {"", "", "", ""};
int16_t maus_2_action[3] = {MAUS_ANFANG[0], MAUS_ANFANG[1], MAUS_ANFANG[2]};

// The size counts the closing zero, so callers pass the sizeof of the array. With size 8,
// "123456789" is kept as "1234567". The text must not be null or overlap the setting.
void setze_text(char* setting, int size, const char* text) {
    // A size of 0 would make the length below -1, which strncpy takes as a huge unsigned count.
    if (size <= 0) return;
    // A shorter text is padded with zeros, so nothing of a longer old value stays behind it.
    std::strncpy(setting, text, size - 1);
    // strncpy writes no closing zero when the text has size - 1 characters or more.
    setting[size - 1] = 0;
}

#define BW_RESET_ZAHL(typ, name, wert) name = wert;
// The size comes from the array itself, which works only because the name is an array here and not
// a pointer.
#define BW_RESET_TEXT(name, groesse, wert) setze_text(name, sizeof(name), wert);

// Only the variables change: no parameter file is read again, and PARA_DAT itself goes back to its
// initial name.
void settings_reset() {
    BW_ZAHLEN(BW_RESET_ZAHL)
    BW_TEXTE(BW_RESET_TEXT)
    for (int i = 0; i < 4; i++) {
        LAY_ON[i] = 0;
        LAY_BACK[i] = 0;
        // The size is that of one slot, 8 bytes, not the 32 of the whole array.
        setze_text(LAY_X[i], sizeof LAY_X[i], "");
        setze_text(LAY_Y[i], sizeof LAY_Y[i], "");
    }
    for (int i = 0; i < 3; i++) maus_2_action[i] = MAUS_ANFANG[i];
}
