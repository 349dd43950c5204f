// Forward and inverse search.
#include "engine/src_search.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/editor_call.h"
#include "engine/pages.h"
#include "engine/src_scan.h"
#include "engine/src_table.h"
#include "platform/display.h"
#include "platform/launch.h"

namespace {

const char* const KEIN_EDITOR = "Kein Editor eingestellt!";
const char* const KEINE_QUELLE = "Keine Quellzeile auf dieser Seite!";
const char* const QUELLE_UNBEKANNT = "Quelldatei unbekannt!";
const char* const NICHT_GESTARTET = "Editor nicht gestartet!";
const char* const NICHT_GEFUNDEN = "Quellzeile nicht gefunden!";

char klein(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Path components in lower case, "." components and a drive dropped.
std::vector<std::string> teile(const char* pfad) {
    std::vector<std::string> t;
    // A drive letter is dropped so that a path with a drive can match one without.
    if (pfad[0] != 0 && pfad[1] == ':') pfad += 2;
    std::string stueck;
    for (const char* p = pfad;; ++p) {
        // Both slashes separate, and the terminating zero closes the last component. Empty pieces
        // vanish, so "a//b" and "a/b" give the same parts.
        if (*p == 0 || *p == '/' || *p == '\\') {
            if (!stueck.empty() && stueck != ".") t.push_back(stueck);
            stueck.clear();
            if (*p == 0) break;
        } else {
            stueck += klein(*p);
        }
    }
    return t;
}

// A dot in first place does not start an extension: ".tex" stays whole, while "a.b.tex" becomes
// "a.b".
std::string ohne_endung(const std::string& name) {
    size_t punkt = name.rfind('.');
    return punkt == std::string::npos || punkt == 0 ? name : name.substr(0, punkt);
}

bool hat_endung(const std::string& name) { return ohne_endung(name) != name; }

// Walks the specials of a page with the file in force carried along.
struct Traeger {
    // Holds the last name seen. A special without a name inherits it, so one Traeger must see the
    // specials in file order, and across pages when the search spans them.
    std::string datei;
    const char* von(const SRC_STELLE& s) {
        if (s.datei) datei = s.datei;
        return datei.empty() ? nullptr : datei.c_str();
    }
};

// The file in force at the start of page `seite`: the last one named on
// the pages before it.
std::string datei_vor_seite(DVI_DOC* doc, int32_t seite) {
    // Goes backwards and stops at the first page that names a file, which keeps the number of
    // pages read small. Within a page the last name wins, since that one is in force at its end.
    for (int32_t i = seite - 1; i >= 0; --i) {
        SRC_TABELLE t = {};
        src_scan_seite(doc, i, &t);
        std::string name;
        for (int32_t k = 0; k < t.anzahl; ++k)
            if (t.stellen[k].datei) name = t.stellen[k].datei;
        src_tabelle_frei(&t);
        if (!name.empty()) return name;
    }
    return std::string();
}

const SRC_TABELLE* gezeigte_tabelle(const DVI_DOC* doc) {
    const SEITE* s = gezeigte_seite(doc);
    return s ? s->src_tabelle : nullptr;
}

bool absolut(const char* name) { return name[0] == '\\' || name[0] == '/' || (name[0] != 0 && name[1] == ':'); }

// A relative name is taken from the directory of the DVI file, and slashes become backslashes:
// with D:\tex\a.dvi, "./kap/eins.tex" gives D:\tex\kap\eins.tex. A result that does not fit with
// its terminator is refused rather than cut, because a shortened path could name another file.
bool als_pfad(const DVI_DOC* doc, const std::string& name, char* pfad, size_t groesse) {
    std::string voll;
    const char* n = name.c_str();
    if (absolut(n)) {
        voll = name;
    } else {
        while ((n[0] == '.' && (n[1] == '/' || n[1] == '\\'))) n += 2;
        const char* strich = std::strrchr(doc->datei, '\\');
        if (strich) voll.assign(doc->datei, (size_t)(strich - doc->datei + 1));
        voll += n;
    }
    for (char& c : voll)
        if (c == '/') c = '\\';
    if (voll.size() >= groesse) return false;
    std::memcpy(pfad, voll.c_str(), voll.size() + 1);
    return true;
}

void melde(DVI_DOC* doc, const char* text) { WriteLN(doc, text); }

}  // namespace

// Compares components from the end, as far as the shorter path reaches, because one side may be
// relative and the other absolute. "kap/eins.tex" matches "C:\buch\kap\eins": the last parts agree
// without extension, then "kap" equals "kap", and "buch" is not compared.
bool src_datei_passt(const char* gesucht, const char* special) {
    std::vector<std::string> a = teile(gesucht), b = teile(special);
    if (a.empty() || b.empty()) return false;
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 1; i <= n; ++i) {
        std::string x = a[a.size() - i], y = b[b.size() - i];
        // The extension counts only if both file names have one; directories are compared in full.
        if (i == 1 && (!hat_endung(x) || !hat_endung(y))) {
            x = ohne_endung(x);
            y = ohne_endung(y);
        }
        if (x != y) return false;
    }
    return true;
}

int32_t src_finde_seite(DVI_DOC* doc, int32_t zeile, const char* datei, int32_t* gefunden_zeile) {
    goto_page(doc, KEINE_SEITE);
    int32_t beste_seite = KEINE_SEITE, beste_zeile = -1;
    // Declared outside the page loop so that a file named on one page stays in force on the next.
    Traeger traeger;
    for (int32_t i = 0; i < doc->limit_seiten; ++i) {
        SRC_TABELLE t = {};
        src_scan_seite(doc, i, &t);
        for (int32_t k = 0; k < t.anzahl; ++k) {
            const SRC_STELLE& s = t.stellen[k];
            // Must run before any test can skip the special, or a name it carries would be lost
            // for those that follow.
            const char* name = traeger.von(s);
            if (!name || !src_datei_passt(datei, name) || s.zeile > zeile || s.zeile <= beste_zeile) continue;
            beste_zeile = s.zeile;
            beste_seite = i;
        }
        src_tabelle_frei(&t);
    }
    if (gefunden_zeile) *gefunden_zeile = beste_zeile;
    return beste_seite;
}

int16_t vorwaerts_suche(DVI_DOC* doc, int32_t zeile, const char* datei) {
    int32_t gefunden = -1;
    int32_t seite = src_finde_seite(doc, zeile, datei, &gefunden);
    if (seite == KEINE_SEITE) {
        melde(doc, NICHT_GEFUNDEN);
        return 0;
    }
    // The scan found the page from file bytes alone, where positions are 0. Rendering it supplies
    // the table with the real positions used for the mark.
    if (read_page(doc, seite) != 0) return 0;
    doc->status.reading = 0;
    const SRC_TABELLE* t = gezeigte_tabelle(doc);
    // The page has been found, so the search counts as successful even when no place can be
    // marked.
    if (!t || doc->dseite != seite) return 1;
    Traeger traeger;
    // The displayed page's table starts without the file carried over from earlier pages, so the
    // carrier is primed with it; otherwise leading specials without a name would never match.
    traeger.datei = datei_vor_seite(doc, seite);
    for (int32_t k = 0; k < t->anzahl; ++k) {
        const SRC_STELLE& s = t->stellen[k];
        const char* name = traeger.von(s);
        // Line and file must both agree, as another file may have a special with the same line
        // number. The first match is marked, the same choice src_finde_seite made.
        if (s.zeile == gefunden && name && src_datei_passt(datei, name)) {
            plat_mark_place(doc, s.x, s.y);
            break;
        }
    }
    return 1;
}

bool src_quelldatei(DVI_DOC* doc, int32_t index, char* pfad, size_t groesse) {
    const SRC_TABELLE* t = gezeigte_tabelle(doc);
    if (!t || index < 0 || index >= t->anzahl) return false;
    std::string name;
    // Looks back from the chosen special to the nearest one with a name, the special itself
    // included. Earlier pages are read from the file only when this page gives none.
    for (int32_t k = index; k >= 0 && name.empty(); --k)
        if (t->stellen[k].datei) name = t->stellen[k].datei;
    if (name.empty()) name = datei_vor_seite(doc, doc->dseite);
    return !name.empty() && als_pfad(doc, name, pfad, groesse);
}

// Goes from a point on the page to the nearest special, from there to its file and line, and
// starts the editor with them. Returns 1 when the editor was started, 0 when no editor is set or
// no special is near enough, and -1 when a special was found but a later step failed.
int16_t rueckwaerts_suche(DVI_DOC* doc, int32_t x, int32_t y) {
    // Leading blanks are skipped for the emptiness test alone; editor_aufruf gets the setting as
    // it stands.
    const char* editor = EDITOR;
    while (*editor == ' ' || *editor == '\t') ++editor;
    if (*editor == 0) {
        melde(doc, KEIN_EDITOR);
        return 0;
    }
    int32_t index = src_naechste(gezeigte_tabelle(doc), x, y, src_zeilen_toleranz(doc->v_dpi));
    if (index < 0) {
        melde(doc, KEINE_QUELLE);
        return 0;
    }
    char pfad[SRC_NAME + 128];
    if (!src_quelldatei(doc, index, pfad, sizeof pfad)) {
        melde(doc, QUELLE_UNBEKANNT);
        return -1;
    }
    // The index is still valid here because it was taken from the same displayed table, and
    // src_quelldatei has just checked it against that table.
    int32_t zeile = gezeigte_tabelle(doc)->stellen[index].zeile;
    EDITOR_AUFRUF aufruf;
    const char* warum = nullptr;
    if (editor_aufruf(EDITOR, pfad, zeile, &aufruf, &warum) != 1) {
        // The reason from editor_aufruf is preferred; the general message stands in when it gave
        // none.
        melde(doc, warum ? warum : KEIN_EDITOR);
        return -1;
    }
    if (!plat_start_program(aufruf.argv)) {
        melde(doc, NICHT_GESTARTET);
        return -1;
    }
    char text[SRC_NAME + 160];
    std::snprintf(text, sizeof text, "Editor: %s, Zeile %ld", pfad, (long)zeile);
    melde(doc, text);
    return 1;
}
