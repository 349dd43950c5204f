// Writing the parameter file: all thirteen line kinds, in a fixed order,
// then #K for the font maker, #E for the editor, #H for Ghostscript when
// they are set, #D when a switch of the dvips family is off, #V when
// the changes after a new reading are not shown and #B when PostScript
// pictures are not drawn (so that a file without them is written as it
// always was).
#include <cstdio>

#include "config/param_file.h"
#include "core/runtime.h"
#include "core/settings.h"

namespace {

// Large enough for the longest line (#O with two texts of 127 characters),
// so that no line and none of its settings is ever cut.
const int SCHREIB_PUFFER = 512;

void text_zeile(FHANDLE fh, const char* kopf, const char* text) {
    Fwrite(fh, 3, kopf);
    write_datei_str(fh, text);
}

void zeile_g(char* b) { std::snprintf(b, SCHREIB_PUFFER, "#G %i%s", int(SHOW_IMG), GRAFIKEN); }

void zeile_a(char* b) {
    std::snprintf(b, SCHREIB_PUFFER, "#A %li,%li,%s,%i,%d%d", long(H_DPI), long(V_DPI), TREIBER_NAME,
                  int(TOLERANZ), int(SCRDPI_ON), int(SCRDPI));
}

void zeile_z(char* b) { std::snprintf(b, SCHREIB_PUFFER, "#Z %li", long(MAG)); }

void zeile_f(char* b) {
    int user = int(static_cast<uint32_t>(USER) & 3u);  // the level's low two bits
    std::snprintf(b, SCHREIB_PUFFER, "#F %d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%02d000000", int(VERSION),
                  int(PROTOKOLL_DATEI), int(FARBEN), int(FULL_IT), int(UNSORT_ON), int(NO_BUFFER),
                  int(LESS_MEM), int(PROTOKOLL_FENSTER), int(NO_MINT), int(maus_2_action[0]),
                  int(maus_2_action[1]), int(maus_2_action[2]), user, int(VERZERRE), int(MM),
                  int(NUR_GANZE_SEITEN), int(SEITEN_VON_LINKS), int(PHYSIKAL), int(MAX_NUMBER_OF_FONTS));
}

void zeile_r(char* b) { std::snprintf(b, SCHREIB_PUFFER, "#R %s,%s,%s,%s", RAND_L, RAND_O, RAND_R, RAND_U); }

void zeile_l(char* b) {
    std::snprintf(b, SCHREIB_PUFFER, "#L %d%s,%d%s,%s,%s", int(BREITE_ON), BREITE, int(HOEHE_ON), HOEHE,
                  D_RAND_L, D_RAND_O);
}

void zeile_o(char* b) {
    std::snprintf(b, SCHREIB_PUFFER, "#O %d%s,%s,%d,%s", int(DATEI_DRUCKEN), PRINT_FILE, DRIVER,
                  int(PRIORITAET), OPTIONEN);
}

void zeile_n(char* b) {
    std::snprintf(b, SCHREIB_PUFFER, "#N %d%d%d%d,%d,%i%i%s,%s,%i%i%s,%s,%i%i%s,%s,%i%i%s,%s", int(TITEL_ON),
                  int(LAYOUT_ON), 1, int(MODULO_FAKTOR), int(BLAETTER_FAKTOR), int(LAY_ON[0]),
                  int(LAY_BACK[0]), LAY_X[0], LAY_Y[0], int(LAY_ON[1]), int(LAY_BACK[1]), LAY_X[1], LAY_Y[1],
                  int(LAY_ON[2]), int(LAY_BACK[2]), LAY_X[2], LAY_Y[2], int(LAY_ON[3]), int(LAY_BACK[3]),
                  LAY_X[3], LAY_Y[3]);
}

void zeile_i(char* b) {
    std::snprintf(b, SCHREIB_PUFFER, "#I %i%i%04i,%04i,%i%i%i%i", int(EMTEX_SPEC), int(SKAL_EMTEX), int(EM_X),
                  int(EM_Y), int(KRANICH_SPEC), int(CSG_SPEC), int(EPIC_SPEC), int(PASTEX_SPEC));
}

void zeile_d(char* b) {
    std::snprintf(b, SCHREIB_PUFFER, "#D %i%i%i", int(FARB_SPEC != 0), int(PSFIG_SPEC != 0), int(PS_SPEC != 0));
}

void formatiert(FHANDLE fh, void (*format)(char*)) {
    char zeile[SCHREIB_PUFFER];
    format(zeile);
    write_datei_str(fh, zeile);
}

}  // namespace

int16_t write_parameter_datei(const char* datei) {
    FHANDLE fh = Fcreate(datei, 0);
    if (fh == INVALID_FHANDLE) return 0;
    text_zeile(fh, "#P ", FONTPATH1);
    text_zeile(fh, "#Q ", FONTPATH2);
    text_zeile(fh, "#S ", DVI_STD);
    formatiert(fh, zeile_g);
    text_zeile(fh, "#M ", MISSING);
    formatiert(fh, zeile_a);
    formatiert(fh, zeile_z);
    formatiert(fh, zeile_f);
    formatiert(fh, zeile_r);
    formatiert(fh, zeile_l);
    formatiert(fh, zeile_o);
    formatiert(fh, zeile_n);
    formatiert(fh, zeile_i);
    if (FONT_MAKER[0]) text_zeile(fh, "#K ", FONT_MAKER);
    if (EDITOR[0]) text_zeile(fh, "#E ", EDITOR);
    if (GHOSTSCRIPT[0]) text_zeile(fh, "#H ", GHOSTSCRIPT);
    if (!FARB_SPEC || !PSFIG_SPEC || !PS_SPEC) formatiert(fh, zeile_d);
    if (!AENDERUNGEN_ZEIGEN) text_zeile(fh, "#V ", "0");
    if (!PS_BILDER) text_zeile(fh, "#B ", "0");
    Fclose(fh);
    return 1;
}
