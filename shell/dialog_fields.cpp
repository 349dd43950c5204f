// Field rules of the settings dialogs and the tab strip's state.
#include "shell/dialog_fields.h"

#include <cstring>

#include "resources/dialog_ids.h"

namespace {

// Digits to the end of the text, accumulated without overflow.
bool ziffern(const char* p, uint64_t grenze, uint64_t* wert) {
    // An empty rest ends here, since the terminator is no digit: "", blanks alone and a lone '-'
    // all fail to translate.
    if (*p < '0' || *p > '9') return false;
    uint64_t v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Checked after each digit: v is at most grenze before the next step, and ten times a
        // 32-bit limit fits easily in 64 bits, so even a very long row of digits cannot wrap.
        if (v > grenze) return false;
    }
    *wert = v;
    return true;
}

const char* ohne_blanks(const char* p) {
    while (*p == ' ') ++p;
    return p;
}

}  // namespace

bool text_zu_int(const char* text, int32_t* wert) {
    const char* p = ohne_blanks(text);
    bool minus = *p == '-';
    if (minus) ++p;
    uint64_t v;
    // The negative side reaches one further: "-2147483648" translates, "2147483648" does not.
    if (!ziffern(p, minus ? 2147483648u : 2147483647u, &v)) return false;
    *wert = minus ? static_cast<int32_t>(0 - static_cast<int64_t>(v)) : static_cast<int32_t>(v);
    return true;
}

bool text_zu_uint(const char* text, uint32_t* wert) {
    uint64_t v;
    // No sign is skipped here, so "-1" fails at its first character.
    if (!ziffern(ohne_blanks(text), 4294967295u, &v)) return false;
    *wert = static_cast<uint32_t>(v);
    return true;
}

int32_t als_u16(int32_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n) & 0xFFFFu); }

int16_t als_s16(int32_t n) {
    // The upper half wraps to negative: 40000 becomes 40000 - 65536 = -25536, while 70000 is first
    // cut to 4464 and stays positive.
    int32_t v = als_u16(n);
    return static_cast<int16_t>(v >= 32768 ? v - 65536 : v);
}

void feld_zu_u16(const char* text, int32_t* setting) {
    int32_t n;
    if (text_zu_int(text, &n)) *setting = als_u16(n);
}

void feld_zu_s16(const char* text, int16_t* setting) {
    int32_t n;
    if (text_zu_int(text, &n)) *setting = als_s16(n);
}

int16_t blaetter_aus_feld(const char* text) {
    uint32_t n = 0;
    if (!text_zu_uint(text, &n)) n = 0;
    return als_s16(static_cast<int32_t>(n & 0xFFFFu));
}

// Catches what the 16-bit cut leaves as well: a field of 65536 arrives as 0 and 40000 as -25536,
// and both become 1.
int16_t modulo_korrigiert(int16_t m) { return m <= 0 ? 1 : m; }

int16_t modulo_aus_feld(const char* text) { return modulo_korrigiert(blaetter_aus_feld(text)); }

void kopiere_gekuerzt(char* ziel, size_t groesse, const char* quelle) {
    if (groesse == 0) return;
    // Looks at no more than groesse - 1 bytes of quelle, which leaves room for the terminator.
    size_t n = strnlen(quelle, groesse - 1);
    memcpy(ziel, quelle, n);
    ziel[n] = 0;
}

namespace {
// The order is the rule: version v sits at index v - 1, and both lookups below depend on it.
const int VERSION_KNOEPFE[] = {IDC_KRANICH, IDC_REIHER, IDC_EMTEX, IDC_UNIX, IDC_TDS};
}  // namespace

int version_knopf(int32_t version) { return version >= 1 && version <= 5 ? VERSION_KNOEPFE[version - 1] : 0; }

int32_t knopf_version(int id) {
    for (int v = 1; v <= 5; ++v)
        if (VERSION_KNOEPFE[v - 1] == id) return v;
    return 0;
}

void slot_label(char label[32], int n) {
    kopiere_gekuerzt(label, 32, "Seite +0");
    // Index 7 is the digit of "Seite +0"; the mask keeps it to one character, so 8 shows as 0
    // again.
    label[7] = static_cast<char>('0' + (n & 7));
}

void wk_reset(WK_STAND* wk) {
    wk->state = KEINE_WAHL;
    wk->maxstate = 0;
    wk->text[0][0] = 0;
    wk->text[1][0] = 0;
}

int32_t wk_append(WK_STAND* wk, const char* label) {
    if (wk->maxstate >= WK_LABELS) return -1;
    kopiere_gekuerzt(wk->text[wk->maxstate], sizeof wk->text[0], label ? label : "");
    return ++wk->maxstate;
}

// KEINE_WAHL fails this test too, since wk_append stops maxstate at WK_LABELS.
bool wk_waehlbar(const WK_STAND* wk, uint32_t i) { return i < wk->maxstate; }

int32_t wk_label_bei(const WK_STAND* wk, int32_t x, int32_t breite) {
    int32_t n = wk->maxstate;
    if (n == 0) return -1;
    if (x < 0 || breite <= 0) return 0;
    int32_t teil = breite / n;
    // A strip narrower than its labels: share the pixels out instead of
    // dividing by zero.
    int32_t i = teil > 0 ? x / teil : static_cast<int32_t>(static_cast<int64_t>(x) * n / breite);
    // The division's remainder lies right of the last label: with 4 labels on 103 pixels teil is
    // 25, so x = 101 gives 4 and is brought back to 3.
    return i < n ? i : n - 1;
}

int32_t wk_tab_x(const WK_STAND* wk, int32_t i, int32_t breite) {
    // Multiplying before dividing spreads the remainder: 4 tabs on 103 pixels start at 0, 25, 51
    // and 77, and i = 4 gives 103.
    return wk->maxstate ? static_cast<int32_t>(static_cast<int64_t>(i) * breite / wk->maxstate) : 0;
}
