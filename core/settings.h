// The process-wide settings with their compiled-in initial values
// (settings.cpp). Texts are zero-terminated arrays whose size is part of
// the data model.
#pragma once
#include <cstdint>

// TDS_TEX: font roots in the TeX directory structure of today's
// distributions (fonts/pk/<mode>/.../name.<dpi>pk, fonts/vf/.../name.vf).
enum TEX_VERSIONS { KRANICH_TEX = 1, REIHER_TEX = 2, EM_TEX = 3, DIRECT_TEX = 4, TDS_TEX = 5 };
enum USER_TYP { DAU = 0, LUSER = 1, EX = 2 };

extern char FONTPATH1[128];
extern char FONTPATH2[128];
extern char TREIBER_NAME[16];
extern int32_t H_DPI;
extern int32_t V_DPI;
extern int32_t MAG;
extern int16_t TOLERANZ;
extern int32_t VERSION;  // TEX_VERSIONS
extern int16_t SCRDPI;
extern int32_t SCRDPI_ON;
extern char MISSING[128];
// Command line that makes a missing font (empty: none is made), with the
// placeholders %m mode, %b base resolution, %g magnification, %d
// resolution, %n font name and %% for a percent sign.
extern char FONT_MAKER[128];
extern char GRAFIKEN[128];
extern int32_t SHOW_IMG;
extern int32_t SKAL_EMTEX;
extern int16_t EM_X, EM_Y;
extern int32_t EMTEX_SPEC, KRANICH_SPEC, CSG_SPEC, EPIC_SPEC, PASTEX_SPEC;
// The dvips family: colour specials, PostScript figures (PSfile=,
// psfile=) and the PostScript and PDF specials passed over quietly.
extern int32_t FARB_SPEC, PSFIG_SPEC, PS_SPEC;
// Pictures drawn by PostScript specials (TikZ, pstricks, beamer) through
// Ghostscript; line #B, written only when off.
extern int32_t PS_BILDER;
extern char RAND_L[8], RAND_O[8], RAND_R[8], RAND_U[8];
extern char D_RAND_L[8], D_RAND_O[8];
extern int32_t BREITE_ON;
extern char BREITE[9];
extern int32_t HOEHE_ON;
extern char HOEHE[9];
extern int32_t UNSORT_ON;
extern int32_t PHYSIKAL;
extern int32_t LESS_MEM;
extern int16_t MAX_NUMBER_OF_FONTS;
extern int32_t NO_BUFFER;
extern int32_t NUR_GANZE_SEITEN;
extern int32_t SEITEN_VON_LINKS;
extern int32_t PROTOKOLL_FENSTER;
extern int32_t PROTOKOLL_DATEI;
extern int32_t USER;  // USER_TYP
extern int32_t TITEL_ON;
extern int32_t LAYOUT_ON;
extern int16_t MODULO_FAKTOR;
extern int16_t BLAETTER_FAKTOR;
extern int32_t LAY_ON[4];
extern int32_t LAY_BACK[4];
extern char LAY_X[4][8];
extern char LAY_Y[4][8];
extern int32_t DATEI_DRUCKEN;
extern char PRINT_FILE[128];
extern int32_t ADD_BLAETTER_DRUCK, UNSORT_DRUCK, REVERS_DRUCK;
extern char DVI_STD[128];
extern char DRIVER[128];
extern int16_t PRIORITAET;
extern char OPTIONEN[18];
extern int32_t FARBEN, FULL_IT, VERZERRE, NO_MINT;
extern int16_t maus_2_action[3];
extern int16_t MM;
extern char PARA_DAT[128];
// The editor's command line for the inverse search (%f file, %l line);
// empty: none.
extern char EDITOR[128];
// Ghostscript for PostScript figures; empty: "gs" on the path
// (gswin32c.exe, gswin64c.exe on Windows).
extern char GHOSTSCRIPT[128];
// After a file was read again: go to the first changed page and frame the
// changed areas (parameter-file line #V, written only when off).
extern int32_t AENDERUNGEN_ZEIGEN;

// Copies text into a setting of `size` bytes, cut to size - 1 characters.
void setze_text(char* setting, int size, const char* text);
// Puts every setting back to its initial value (tests and tools only;
// nothing in the viewer resets a setting).
void settings_reset();
