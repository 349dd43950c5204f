// The settings and their initial values.
#include "config/settings.h"

#include <cstring>

// Holds the settings as plain globals that the parameter file reader overwrites and the writer
// prints. A reset gives them their defaults at program start. Because the reader leaves a setting
// alone when its field is missing, that default then stays in force.
char FONTPATH1[128];
char FONTPATH2[128];
char TREIBER_NAME[16];
int32_t H_DPI;
int32_t V_DPI;
int32_t MAG;
int16_t TOLERANZ;
int32_t VERSION;
int16_t SCRDPI;
int32_t SCRDPI_ON;
char MISSING[128];
char GRAFIKEN[128];
int32_t SHOW_IMG;
int32_t SKAL_EMTEX;
int16_t EM_X, EM_Y;
int32_t EMTEX_SPEC, KRANICH_SPEC, CSG_SPEC, EPIC_SPEC, PASTEX_SPEC;
// Seven characters, the most the reader copies into these fields, plus the terminator; a longer
// field there needs larger arrays here.
char RAND_L[8], RAND_O[8], RAND_R[8], RAND_U[8];
char D_RAND_L[8], D_RAND_O[8];
int32_t BREITE_ON;
char BREITE[9];
int32_t HOEHE_ON;
char HOEHE[9];
int32_t UNSORT_ON;
int32_t PHYSIKAL;
int32_t LESS_MEM;
int16_t MAX_NUMBER_OF_FONTS;
int32_t NO_BUFFER;
int32_t NUR_GANZE_SEITEN;
int32_t SEITEN_VON_LINKS;
int32_t PROTOKOLL_FENSTER;
int32_t PROTOKOLL_DATEI;
int32_t USER;
int32_t TITEL_ON;
int32_t LAYOUT_ON;
int16_t MODULO_FAKTOR;
int16_t BLAETTER_FAKTOR;
int32_t LAY_ON[4];
int32_t LAY_BACK[4];
char LAY_X[4][8];
char LAY_Y[4][8];
int32_t DATEI_DRUCKEN;
char PRINT_FILE[128];
int32_t ADD_BLAETTER_DRUCK, UNSORT_DRUCK, REVERS_DRUCK;
char DVI_STD[128];
char DRIVER[128];
int16_t PRIORITAET;
char OPTIONEN[18];
int32_t FARBEN, FULL_IT, VERZERRE, NO_MINT;
int16_t maus_2_action[3];
int16_t MM;
char PARA_DAT[128];

// Cuts text that is too long: size 8 keeps 7 characters and ends them at index 7. size must be at
// least 1.
void setze_text(char* setting, int size, const char* text) {
    std::strncpy(setting, text, size - 1);
    setting[size - 1] = 0;
}

// s must be a real array, since sizeof on a pointer would give the pointer's size.
#define TEXT(s, v) setze_text(s, sizeof(s), v)

void settings_reset() {
    TEXT(FONTPATH1, "");
    TEXT(FONTPATH2, "");
    TEXT(TREIBER_NAME, "");
    H_DPI = 101;
    V_DPI = 101;
    MAG = 1000;
    TOLERANZ = 50;
    VERSION = KRANICH_TEX;
    SCRDPI = 72;
    SCRDPI_ON = 0;
    TEXT(MISSING, "A:\\tex\\missing.fnt");
    TEXT(GRAFIKEN, ".");
    SHOW_IMG = 1;
    SKAL_EMTEX = 0;
    EM_X = 300;
    EM_Y = 300;
    EMTEX_SPEC = KRANICH_SPEC = CSG_SPEC = EPIC_SPEC = PASTEX_SPEC = 1;
    TEXT(RAND_L, "1in");
    TEXT(RAND_O, "1in");
    TEXT(RAND_R, "");
    TEXT(RAND_U, "");
    TEXT(D_RAND_L, "");
    TEXT(D_RAND_O, "");
    BREITE_ON = 0;
    TEXT(BREITE, "");
    HOEHE_ON = 0;
    TEXT(HOEHE, "");
    UNSORT_ON = 0;
    PHYSIKAL = 1;
    LESS_MEM = 0;
    MAX_NUMBER_OF_FONTS = 8;
    NO_BUFFER = 0;
    NUR_GANZE_SEITEN = 0;
    SEITEN_VON_LINKS = 0;
    PROTOKOLL_FENSTER = 1;
    PROTOKOLL_DATEI = 0;
    USER = DAU;
    TITEL_ON = 1;
    LAYOUT_ON = 0;
    MODULO_FAKTOR = 1;
    BLAETTER_FAKTOR = 1;
    for (int i = 0; i < 4; i++) {
        LAY_ON[i] = 0;
        LAY_BACK[i] = 0;
        TEXT(LAY_X[i], "");
        TEXT(LAY_Y[i], "");
    }
    DATEI_DRUCKEN = 0;
    TEXT(PRINT_FILE, "");
    ADD_BLAETTER_DRUCK = UNSORT_DRUCK = REVERS_DRUCK = 0;
    TEXT(DVI_STD, "A:\\tex\\texout\\dvi\\*.*");
    TEXT(DRIVER, "A:\\tex\\img.ttp");
    PRIORITAET = 20;
    TEXT(OPTIONEN, "");
    // The reader's #F line can only switch NO_MINT on, so this reset is what clears it.
    FARBEN = FULL_IT = VERZERRE = NO_MINT = 0;
    // #F gives each of these one character, so a value above 9 would shift every later position.
    maus_2_action[0] = 1;
    maus_2_action[1] = 2;
    maus_2_action[2] = 4;
    MM = 1;
    TEXT(PARA_DAT, "dvi.cnf");
}

// The initial values hold from program start.
namespace {
// Static objects in other source files may be constructed earlier and would still see zeros and
// empty texts.
struct Anfangswerte {
    Anfangswerte() { settings_reset(); }
} anfangswerte;
}  // namespace
