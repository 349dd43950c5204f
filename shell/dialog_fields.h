// The rules by which the settings dialogs turn their fields into
// settings, and the state of the tab strip. No window calls here, so the
// rules run in the unit tests of every build.
#pragma once
#include <cstddef>
#include <cstdint>

// A field as the dialog manager reads numbers: leading blanks, then
// (signed only) an optional '-', then decimal digits to the end. False
// when the text does not translate or leaves the 32-bit range.
bool text_zu_int(const char* text, int32_t* wert);
bool text_zu_uint(const char* text, uint32_t* wert);

// The 16-bit intermediates of the paths dialog: modulo 65536 (0..65535),
// or the low 16 bits as a signed number.
int32_t als_u16(int32_t n);
int16_t als_s16(int32_t n);

// Fields of the paths dialog: a field that does not translate leaves the
// setting as it is.
void feld_zu_u16(const char* text, int32_t* setting);
void feld_zu_s16(const char* text, int16_t* setting);

// The layout dialog's factors from their fields (unsigned; a field that
// does not translate counts as 0), kept in 16 bits. The modulo factor
// never ends up 0 or less.
int16_t modulo_aus_feld(const char* text);
int16_t blaetter_aus_feld(const char* text);
int16_t modulo_korrigiert(int16_t m);

// Copies at most groesse - 1 characters and terminates, as a text field
// is read into a setting of that capacity.
void kopiere_gekuerzt(char* ziel, size_t groesse, const char* quelle);

// Radio button of the paths dialog for a TeX version; 0 for none.
int version_knopf(int32_t version);
// The TeX version of a radio button of the paths dialog; 0 for another id.
int32_t knopf_version(int id);

// The label of layout slot n: "Seite +n".
void slot_label(char label[32], int n);

// The tab strip: at most four labels of 31 characters, one selected.
constexpr uint16_t KEINE_WAHL = 65535;
constexpr int WK_LABELS = 4;
struct WK_STAND {
    char text[WK_LABELS][32];
    uint16_t maxstate;
    uint16_t state;
};
void wk_reset(WK_STAND* wk);
// The new number of labels, or -1 when four exist already.
int32_t wk_append(WK_STAND* wk, const char* label);
// Whether label i may be selected.
bool wk_waehlbar(const WK_STAND* wk, uint32_t i);
// The label under client x of a strip `breite` pixels wide; -1 without
// labels.
int32_t wk_label_bei(const WK_STAND* wk, int32_t x, int32_t breite);
// The left edge of tab i (i == maxstate gives the right end).
int32_t wk_tab_x(const WK_STAND* wk, int32_t i, int32_t breite);
