// Searching the pages' texts, kept with the document once made, and the
// match's box from the page's characters.
#include "text/search.h"

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/pages.h"
#include "text/encoding.h"
#include "text/page.h"

namespace {

// Windows-1252 from 128 to 159; 0 where the code page has nothing.
const uint16_t CP1252_OBEN[32] = {0x20AC, 0,      0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                  0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0,      0x17D,  0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0,      0x17E,  0x178};

// Pages searched from the texts kept between two yields.
const int32_t SEITEN_JE_PAUSE = 64;

// The list only grows: pages already made keep their texts, and new entries start with gemacht 0,
// so seitentext makes them when a search reaches them.
TEXT_DOK* dok_von(DVI_DOC* doc, int32_t seiten) {
    if (!doc->text_dok) {
        text_einhaengen();
        doc->text_dok = new TEXT_DOK;
    }
    TEXT_DOK* d = doc->text_dok;
    if ((int32_t)d->texte.size() < seiten) {
        d->texte.resize((size_t)seiten);
        d->gemacht.resize((size_t)seiten, 0);
    }
    return d;
}

// The search text of a page, made when it is not kept yet. 1, 0
// abandoned, -1 the page could not be read (searched as empty).
int16_t seitentext(DVI_DOC* doc, TEXT_DOK* d, int32_t seite, TEXT_SAMMLUNG* s, TEXT_TEXT* t) {
    // gemacht decides, not an empty text, since a blank page has an empty text as well.
    if (d->gemacht[(size_t)seite]) return 1;
    int16_t r = text_sammeln(doc, seite, s);
    // An abandoned page is left unmarked, so no partial text is kept and the next search runs the
    // page again.
    if (r == 0) return 0;
    text_aufbauen(*s, true, t);
    std::vector<uint32_t>& ziel = d->texte[(size_t)seite];
    ziel.resize(t->u.size());
    // Letter case is kept here and folded only in gleich_ab, so one kept text serves both kinds of
    // search. Each code point gives exactly one, so a place in the kept text is also a place in
    // t.herkunft, which fund_box relies on.
    for (size_t i = 0; i < t->u.size(); ++i) ziel[i] = such_falten(t->u[i], true);
    ziel.shrink_to_fit();
    d->gemacht[(size_t)seite] = 1;
    return r;
}

// The caller must ensure that i + muster.size() does not pass the end of text; im_text does so
// with `letzter`. The pattern must already be folded with the same gross_klein, as only the text
// is folded here.
bool gleich_ab(const std::vector<uint32_t>& text, size_t i, const std::vector<uint32_t>& muster, bool gross_klein) {
    for (size_t j = 0; j < muster.size(); ++j) {
        uint32_t u = text[i + j];
        if (!gross_klein) u = such_falten(u, false);
        if (u != muster[j]) return false;
    }
    return true;
}

// The first match at or after `ab` going forward, the last before `bis`
// going back; -1 for none.
int64_t im_text(const std::vector<uint32_t>& text, const std::vector<uint32_t>& muster, bool gross_klein,
                bool vorwaerts, int64_t grenze) {
    if (muster.empty() || text.size() < muster.size()) return -1;
    // The last place where the pattern still fits: 10 code points and a pattern of 3 give 7.
    int64_t letzter = (int64_t)(text.size() - muster.size());
    if (vorwaerts) {
        for (int64_t i = grenze < 0 ? 0 : grenze; i <= letzter; ++i)
            if (gleich_ab(text, (size_t)i, muster, gross_klein)) return i;
    } else {
        // A grenze of INT32_MAX is cut down to `letzter`; a grenze of 0 starts at -1, so nothing
        // is compared.
        for (int64_t i = (grenze - 1 < letzter ? grenze - 1 : letzter); i >= 0; --i)
            if (gleich_ab(text, (size_t)i, muster, gross_klein)) return i;
    }
    return -1;
}

// The box of the characters of a match, from the page run again.
void fund_box(DVI_DOC* doc, TEXT_FUND* f) {
    // The box stays all zero when the page run does not succeed or no character of the page
    // belongs to the match.
    f->x0 = f->y0 = f->x1 = f->y1 = 0;
    TEXT_SAMMLUNG s;
    TEXT_TEXT t;
    if (text_sammeln(doc, f->seite, &s) != 1) return;
    // Hyphenated words must be joined as in seitentext, or anfang and ende would point at other
    // characters.
    text_aufbauen(s, true, &t);
    bool leer = true;
    for (int32_t i = f->anfang; i < f->ende && i < (int32_t)t.herkunft.size(); ++i) {
        int32_t k = t.herkunft[(size_t)i];
        if (k < 0) continue;
        const TEXT_ZEICHEN& z = t.zeichen[(size_t)k];
        if (leer) {
            // The first box is taken whole, because the zeros set above would otherwise win every
            // minimum. A match running over two lines ends up with one rectangle around both
            // parts.
            f->x0 = z.x0, f->y0 = z.y0, f->x1 = z.x1, f->y1 = z.y1;
            leer = false;
            continue;
        }
        if (z.x0 < f->x0) f->x0 = z.x0;
        if (z.y0 < f->y0) f->y0 = z.y0;
        if (z.x1 > f->x1) f->x1 = z.x1;
        if (z.y1 > f->y1) f->y1 = z.y1;
    }
}

// Set by text_anhalten, looked at after every page.
bool angehalten;

}  // namespace

// text_finden and text_schreiben clear the flag when they start, so a call made before them has no
// effect.
void text_anhalten() { angehalten = true; }

void text_dok_frei(DVI_DOC* doc) {
    delete doc->text_dok;
    doc->text_dok = nullptr;
}

// Counts the entries up to the first null one; the limit is tested first so that the table is not
// read past it.
int32_t text_seitenzahl(DVI_DOC* doc) {
    if (!doc->seiten) return 0;
    goto_page(doc, KEINE_SEITE);
    int32_t n = 0;
    while (n < doc->limit_seiten && doc->seiten[n]) n++;
    return n;
}

int16_t text_finden(DVI_DOC* doc, const std::vector<uint32_t>& muster, bool gross_klein, bool vorwaerts,
                    int32_t seite, int32_t pos, TEXT_FUND* fund) {
    if (doc->status.reading || muster.empty()) return -1;
    int32_t n = text_seitenzahl(doc);
    if (n <= 0) return -1;
    TEXT_DOK* d = dok_von(doc, n);
    if (seite == TEXT_VOR_ANFANG || seite < 0 || seite >= n) {
        seite = vorwaerts ? 0 : n - 1;
        // These values let the whole page be searched: forward from -1 + 1 = 0, back from the last
        // place that fits.
        pos = vorwaerts ? -1 : INT32_MAX;
    }
    TEXT_SAMMLUNG s;
    TEXT_TEXT t;
    int16_t ergebnis = -1;
    angehalten = false;
    for (int32_t k = 0; seite >= 0 && seite < n; ++k) {
        doc->status.reading = 1;
        // The stop is tested before the page is searched, so a match on that page is not reported.
        // A page that could not be read gives -1, not 0, and the search goes on.
        if (seitentext(doc, d, seite, &s, &t) == 0 || doc->close_pending || angehalten) {
            ergebnis = 0;
            break;
        }
        const std::vector<uint32_t>& text = d->texte[(size_t)seite];
        // With pos 7, forward starts at 8 and back at 6, so passing the last match's anfang finds
        // the next one, even an overlapping one. The sum is made in 64 bits because pos + 1 could
        // overflow.
        int64_t i = im_text(text, muster, gross_klein, vorwaerts, vorwaerts ? (int64_t)pos + 1 : pos);
        if (i >= 0) {
            fund->seite = seite;
            fund->anfang = (int32_t)i;
            fund->ende = (int32_t)(i + (int64_t)muster.size());
            ergebnis = 1;
            break;
        }
        seite += vorwaerts ? 1 : -1;
        pos = vorwaerts ? -1 : INT32_MAX;
        if ((k + 1) % SEITEN_JE_PAUSE == 0 && LetTheOtherDoSomething() != 0) {
            ergebnis = 0;
            break;
        }
    }
    // Done while reading is still set. The result stays 1 even if this second run of the page
    // fails; the box is then zero.
    if (ergebnis == 1) fund_box(doc, fund);
    doc->status.reading = 0;
    return ergebnis;
}

int16_t text_der_seite(DVI_DOC* doc, int32_t seite, bool ansi, std::vector<char>* aus) {
    TEXT_SAMMLUNG s;
    TEXT_TEXT t;
    int16_t r = text_sammeln(doc, seite, &s);
    if (r != 1) return r;
    text_aufbauen(s, false, &t);
    for (uint32_t u : t.u) {
        if (u == '\n' && ansi) aus->push_back('\r');
        if (ansi)
            aus->push_back(text_cp1252(u));
        else
            text_utf8_anhaengen(u, aus);
    }
    // text_aufbauen's line ends stand between lines, so the last line gets its own here; a page
    // without text adds nothing.
    if (!t.u.empty()) {
        if (ansi) aus->push_back('\r');
        aus->push_back('\n');
    }
    return 1;
}

int16_t text_schreiben(DVI_DOC* doc, int32_t von, int32_t bis, const char* datei, bool ansi) {
    if (doc->status.reading) return -1;
    FHANDLE fh = Fcreate(datei, 0);
    if (fh == INVALID_FHANDLE) return -1;
    int16_t r = 1;
    std::vector<char> puffer;
    angehalten = false;
    for (int32_t i = von; i <= bis && r == 1; ++i) {
        puffer.clear();
        // Written for blank pages too, so the number of form feeds still tells the page.
        if (i > von) puffer.push_back('\f');
        doc->status.reading = 1;
        r = text_der_seite(doc, i, ansi, &puffer);
        if (r == 1 && (doc->close_pending || angehalten)) r = 0;
        if (r == 1 && !puffer.empty() && Fwrite(fh, (int32_t)puffer.size(), puffer.data()) != (int32_t)puffer.size())
            r = -1;
    }
    doc->status.reading = 0;
    // A failed close turns success into -1 but leaves an earlier 0 or -1 alone. Pages written
    // before a stop remain in the file.
    if (Fclose(fh) != 1 && r == 1) r = -1;
    return r;
}

std::vector<uint32_t> text_muster(const char* text, bool gross_klein) {
    std::vector<uint32_t> m;
    const unsigned char* s = (const unsigned char*)text;
    bool utf8 = true;
    for (size_t i = 0; s[i] && utf8;) {
        int folge = s[i] < 0x80 ? 0 : s[i] >= 0xF0 ? 3 : s[i] >= 0xE0 ? 2 : s[i] >= 0xC2 ? 1 : -1;
        if (folge < 0) {
            utf8 = false;
            break;
        }
        // The mask keeps the lead byte's payload: for C3 84, folge is 1, C3 & 1F is 3, and (3 <<
        // 6) | 4 gives U+00C4.
        uint32_t u = folge == 0 ? s[i] : s[i] & (0x3F >> folge);
        for (int k = 1; k <= folge; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                utf8 = false;
                break;
            }
            u = (u << 6) | (s[i + k] & 0x3F);
        }
        // A byte that does not continue the sequence (the terminator
        // among them) ends the reading here.
        if (!utf8) break;
        i += (size_t)folge + 1;
        m.push_back(u);
    }
    if (!utf8) {
        // One bad sequence discards everything decoded so far, and the whole text is read again as
        // Windows-1252, never a mixture of both.
        m.clear();
        for (size_t i = 0; s[i]; ++i) {
            uint32_t oben = s[i] >= 0x80 && s[i] < 0xA0 ? CP1252_OBEN[s[i] - 0x80] : 0;
            m.push_back(oben ? oben : s[i]);
        }
    }
    for (uint32_t& u : m) u = such_falten(u, gross_klein);
    return m;
}

// The zero entries of the table cannot match, since u = 0 has already returned. U+20AC stands at
// index 0 and gives 0x80.
char text_cp1252(uint32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (char)(uint8_t)u;
    for (int i = 0; i < 32; ++i)
        if (CP1252_OBEN[i] == u) return (char)(uint8_t)(0x80 + i);
    return '?';
}
