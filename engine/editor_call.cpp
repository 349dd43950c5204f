// Building the editor's argument list.
#include "engine/editor_call.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const UNZULAESSIG = "Unzulässiger Dateiname im Special!";
const char* const FEHLER = "Editor-Aufruf fehlerhaft!";
const char* const STAPEL = "Editor als Stapeldatei nicht erlaubt!";

bool blank(char c) { return c == ' ' || c == '\t'; }

char klein(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Only `s` is folded to lower case, so `ende` must be given in lower case.
bool endet_mit(const char* s, const char* ende) {
    size_t n = std::strlen(s), m = std::strlen(ende);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i)
        if (klein(s[n - m + i]) != ende[i]) return false;
    return true;
}

struct Schreiber {
    char* p;
    char* ende;
    bool voll;
    void zeichen(char c) {
        // Once full, further characters are dropped and `voll` stays set; the caller tests it
        // after the argument.
        if (p + 1 >= ende) voll = true;
        else *p++ = c;
    }
    void text(const char* t) {
        for (; *t; ++t) zeichen(*t);
    }
};

}  // namespace

bool src_name_zulaessig(const char* datei) {
    if (!datei || datei[0] == 0) return false;
    // Read as unsigned, so bytes from 128 up, such as umlauts, are not taken for control
    // characters.
    for (const unsigned char* p = (const unsigned char*)datei; *p; ++p)
        if (*p < 32 || *p == 127 || *p == '"') return false;
    return true;
}

int16_t editor_aufruf(const char* editor, const char* datei, int32_t zeile, EDITOR_AUFRUF* a, const char** warum) {
    *warum = nullptr;
    a->argc = 0;
    a->argv[0] = nullptr;
    const char* q = editor;
    while (blank(*q)) ++q;
    if (*q == 0) return 0;
    if (!src_name_zulaessig(datei)) {
        *warum = UNZULAESSIG;
        return -1;
    }
    // The longest value, -2147483648, needs 12 bytes with its terminator.
    char nummer[16];
    std::snprintf(nummer, sizeof nummer, "%ld", (long)zeile);
    Schreiber w = {a->puffer, a->puffer + sizeof a->puffer, false};
    while (*q) {
        if (a->argc == EDITOR_ARGUMENTE) {
            *warum = FEHLER;
            return -1;
        }
        // The pointers lead into `a->puffer`, so a plain copy of the record would still point into
        // the original.
        a->argv[a->argc++] = w.p;
        bool in_quotes = false;
        // Blanks and quotes count only in the setting, not in inserted text: `ed %f +%l` with `a
        // b.tex` and 12 gives `ed`, `a b.tex`, `+12`.
        for (; *q && (in_quotes || !blank(*q)); ++q) {
            if (*q == '"') {
                in_quotes = !in_quotes;
            } else if (*q == '%' && (q[1] == 'f' || q[1] == 'l' || q[1] == '%')) {
                ++q;
                if (*q == 'f') w.text(datei);
                else if (*q == 'l') w.text(nummer);
                else w.zeichen('%');
            } else {
                w.zeichen(*q);
            }
        }
        if (in_quotes || w.voll) {
            *warum = FEHLER;
            // Arguments already split stay in `a` without a closing null pointer, so `argv` is
            // usable only after a result of 1.
            return -1;
        }
        *w.p++ = 0;  // zeichen() always leaves room for it
        while (blank(*q)) ++q;
    }
    a->argv[a->argc] = nullptr;
    // `argv[0]` is set here, since a setting without arguments returned 0 earlier; its grouping
    // quotes are already gone, so `"ED.BAT"` matches too.
    if (endet_mit(a->argv[0], ".bat") || endet_mit(a->argv[0], ".cmd")) {
        *warum = STAPEL;
        return -1;
    }
    return 1;
}
