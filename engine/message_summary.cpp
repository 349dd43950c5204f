// The end of opening a document or of reading a page: one line per
// repeated text, one box for the missing fonts, the page shown.
#include "engine/message_summary.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "fonts/missing.h"
#include "platform/platform.h"
#include "render/ps_page.h"

namespace {

// Both ends belong to the range, so the end report looks at 44 text numbers. The texts that
// opening a document uses, such as 3210, 3220 and 3236, lie inside it.
const int16_t ERSTER_TEXT = 3205;
const int16_t LETZTER_TEXT = 3248;
const int16_t UNBEKANNTER_BUCHSTABE = 3243;
const int32_t FONTS_IM_KASTEN = 12;  // the box names so many, then "und N weitere"

// Set by seite_gezeigt, cleared when an outermost collection starts and again once the page line
// is written.
bool gezeigt;
bool fonts_genannt;  // the question after the postamble named them

// A count of 1 gives no line, a count of 3 appends " (3 mal)" to the text. A number without a
// loaded text is passed over.
void wiederholte_texte(DVI_DOC* doc) {
    for (int16_t was = ERSTER_TEXT; was <= LETZTER_TEXT; ++was) {
        int32_t n = box_anzahl(was);
        if (n < 2) continue;
        char text[256];
        load_text(was, text);
        if (text[0] == 0) continue;
        char zahl[32];
        std::snprintf(zahl, sizeof zahl, " (%ld mal)", static_cast<long>(n));
        Message(doc, text);
        WriteLN(doc, zahl);
    }
}

// With 15 fonts and a limit of 12 this gives 12 entries, then the separator and "und 3 weitere". A
// limit equal to the count gives no such tail.
std::string font_liste(const char* trenner, int32_t hoechstens) {
    std::string s;
    int32_t n = fehlende_anzahl();
    for (int32_t i = 0; i < n && i < hoechstens; ++i) {
        const FEHLT_FONT* f = fehlender(i);
        if (!f) break;
        char eintrag[64];
        std::snprintf(eintrag, sizeof eintrag, "%s (%ld dpi)", f->name, static_cast<long>(f->dpi));
        if (!s.empty()) s += trenner;
        s += eintrag;
    }
    int32_t gezeigt_n = n < hoechstens ? n : hoechstens;
    if (n > gezeigt_n) {
        char rest[48];
        std::snprintf(rest, sizeof rest, "%sund %ld weitere", trenner, static_cast<long>(n - gezeigt_n));
        s += rest;
    }
    return s;
}

// The fonts, their resolutions and the folders searched.
std::string fonts_und_ordner(const DVI_DOC* doc) {
    std::string s = font_liste("\n", FONTS_IM_KASTEN) + "\n\nGesucht in:";
    // The setting is tested, not the document's path: baue_suchpfade appends a backslash and more
    // even to an empty setting, so suchpfad1 is never empty after it.
    if (FONTPATH1[0] != 0) s += std::string("\n") + doc->suchpfad1;
    if (FONTPATH2[0] != 0) s += std::string("\n") + doc->suchpfad2;
    return s;
}

void fehlende_fonts_melden(DVI_DOC* doc) {
    if (fehlende_anzahl() == 0) return;
    protokoll_still();  // the tools name missing fonts themselves
    Message(doc, "Es fehlen Zeichensätze: ");
    // The full count as limit puts every font on the protocol line; only the box is shortened.
    WriteLN(doc, font_liste(", ", fehlende_anzahl()).c_str());
    if (USER == EX || fonts_genannt) return;
    std::string kasten = "Es fehlen Zeichensätze:\n" + fonts_und_ordner(doc);
    plat_message_box(kasten.c_str(), BOX_WARNING);
}

// Asks the list that records a file name with each font, so fonts missing in another open document
// don't count.
bool fonts_fehlen(const DVI_DOC* doc) {
    for (int i = 0; i < fehlende_fonts(); ++i) {
        const FEHLENDER_FONT* f = fehlender_font(i);
        if (f && std::strcmp(f->dvi, doc->datei) == 0) return true;
    }
    return false;
}

}  // namespace

void meldungen_anfang() {
    // A nested start must keep both flags, or an inner page reading would forget that the question
    // already named the fonts.
    if (!sammlung_laeuft()) gezeigt = fonts_genannt = false;
    sammlung_anfang();
}

void meldungen_ende(DVI_DOC* doc) {
    // sammlung_ende stands first so that it runs on every call and closes the level
    // meldungen_anfang opened, even if nothing is reported.
    if (!sammlung_ende() || !boxen_einmal_an()) return;
    wiederholte_texte(doc);
    fehlende_fonts_melden(doc);
    if (gezeigt) seiten_zeile(doc);
    gezeigt = false;
}

void seite_gezeigt() { gezeigt = true; }

int16_t frage_fehlende_fonts(DVI_DOC* doc, int16_t was, int16_t def) {
    if (!boxen_einmal_an() || fehlende_anzahl() == 0) return Frage(was, def);
    char text[256];
    load_text(was, text);
    if (text[0] == 0) return Frage(was, def);
    // Set only on the path that really lists the fonts; fehlende_fonts_melden then drops its box
    // but still writes the protocol line.
    fonts_genannt = USER != EX;
    return frage_text((std::string(text) + "\n\n" + fonts_und_ordner(doc)).c_str(), def);
}

void seiten_text(const DVI_DOC* doc, char* text, int32_t groesse) {
    if (groesse <= 0) return;
    // Without a shown page the text stays empty, and seiten_zeile then writes nothing.
    text[0] = 0;
    const SEITE* s = gezeigte_seite(doc);
    if (!s) return;
    std::string t = "Seite " + std::to_string(static_cast<long>(doc->dseite) + 1);
    // Until status.all is set, limit_seiten is the size of the table (50 at first), not the number
    // of pages.
    if (doc->status.all) t += " von " + std::to_string(static_cast<long>(doc->limit_seiten));
    bool fonts = fonts_fehlen(doc);
    if (fonts && s->unbekannte > 0)
        t += " - es fehlen Zeichensätze, " + std::to_string(static_cast<long>(s->unbekannte)) + " unbekannte Buchstaben!";
    else if (fonts)
        t += " - es fehlen Zeichensätze!";
    else if (s->unbekannte > 0)
        t += " - " + std::to_string(static_cast<long>(s->unbekannte)) + " unbekannte Buchstaben!";
    int grund = 0;
    long ohne_bild = ps_seiten_ohne_bild(doc->datei, &grund);
    if (ohne_bild > 0)
        t += " - " + std::to_string(ohne_bild) + (ohne_bild == 1 ? " Seite" : " Seiten") + " ohne PostScript-Bilder: " +
             ps_grund_meldung(grund) + "!";
    // A line too long for the buffer is cut and still terminated.
    std::snprintf(text, static_cast<size_t>(groesse), "%s", t.c_str());
}

void seiten_zeile(DVI_DOC* doc) {
    char text[160];
    seiten_text(doc, text, sizeof text);
    if (text[0] != 0) WriteLN(doc, text);
}
