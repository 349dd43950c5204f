// The images of the page being read, each file read and decoded once per
// page, and the list of images that could not be shown.
#include <cstring>

#include "core/dvi_doc.h"
#include "platform/platform.h"
#include "render/image.h"

BILD_ARBEIT bild_arbeit = {0, 0, 0};

namespace {

// A document naming thousands of missing images is told about the first
// ones; the list stays small.
const int MAX_FEHLENDE = 256;
FEHLENDES_BILD fehlende[MAX_FEHLENDE];
int anzahl_fehlende = 0;

// An entry read for its header alone has no pixel address and counts as 0, so it adds nothing to
// the sum and is never dropped to make room.
uint64_t pixel_bytes(const BILD& b) {
    return b.img.fd_addr ? (uint64_t)bild_zeile(&b.img) * (uint64_t)b.img.fd_h : 0;
}

void eintrag_frei(BILD_GESPEICHERT* e) {
    bild_frei(&e->bild.img);
    plat_free(e);
}

}  // namespace

// Drops the oldest entries that hold pixels until theirs plus the `dazu` bytes about to arrive fit
// MAX_BILDER_BYTES. `bleibt` is spared because pixel_lesen still writes its result there.
void bilder_platz(DVI_DOC* doc, uint64_t dazu, const BILD* bleibt) {
    for (;;) {
        uint64_t summe = dazu;
        for (BILD_GESPEICHERT* e = doc->bilder; e; e = e->naechstes) summe += pixel_bytes(e->bild);
        if (summe <= MAX_BILDER_BYTES) return;
        // The list is newest first: the last entry is the oldest.
        BILD_GESPEICHERT** alt = nullptr;
        // p walks the links, not the entries, so unlinking the head needs no special case.
        for (BILD_GESPEICHERT** p = &doc->bilder; *p; p = &(*p)->naechstes)
            if (&(*p)->bild != bleibt && pixel_bytes((*p)->bild) > 0) alt = p;
        // Nothing more can be released, so the limit may stay exceeded.
        if (!alt) return;
        BILD_GESPEICHERT* weg = *alt;
        *alt = weg->naechstes;
        eintrag_frei(weg);
    }
}

namespace {

void kopiere(char* ziel, size_t groesse, const char* text) {
    std::strncpy(ziel, text ? text : "", groesse - 1);
    ziel[groesse - 1] = 0;
}

}  // namespace

BILD* bild_gespeichert(DVI_DOC* doc, const char* name, int32_t scaled) {
    if (!doc) return nullptr;
    for (BILD_GESPEICHERT* e = doc->bilder; e; e = e->naechstes)
        if (e->scaled == scaled && std::strncmp(e->name, name, sizeof e->name) == 0) return &e->bild;
    return nullptr;
}

// On success the list takes over the pixels, since only the MFDB's pointer is copied; on null they
// stay the caller's. A name too long is refused, not cut, as two cut names could match.
BILD* bild_speichern(DVI_DOC* doc, const char* name, int32_t scaled, const BILD* b) {
    if (!doc || std::strlen(name) >= sizeof(BILD_GESPEICHERT::name)) return nullptr;
    bilder_platz(doc, pixel_bytes(*b), nullptr);
    BILD_GESPEICHERT* e = (BILD_GESPEICHERT*)plat_alloc(sizeof(BILD_GESPEICHERT));
    if (!e) return nullptr;
    std::strcpy(e->name, name);
    e->scaled = scaled;
    e->bild = *b;
    e->naechstes = doc->bilder;
    doc->bilder = e;
    return &e->bild;
}

// 1 when entries were released, 0 when there were none. Pointers from bild_gespeichert and
// bild_speichern are dead afterwards.
int16_t bilder_frei(DVI_DOC* doc) {
    if (!doc || !doc->bilder) return 0;
    while (doc->bilder) {
        BILD_GESPEICHERT* e = doc->bilder;
        doc->bilder = e->naechstes;
        eintrag_frei(e);
    }
    return 1;
}

int fehlende_bilder() { return anzahl_fehlende; }

const FEHLENDES_BILD* fehlendes_bild(int i) { return i >= 0 && i < anzahl_fehlende ? &fehlende[i] : nullptr; }

// A file is listed once per document. The comparison stops at size - 1 characters, just what
// kopiere keeps, so a shortened name still matches its full one. `grund` is stored as a pointer
// and must outlive the list; the callers pass literals.
void bild_fehlt(DVI_DOC* doc, const char* datei, const char* grund) {
    const char* dvi = doc ? doc->datei : "";
    for (int i = 0; i < anzahl_fehlende; ++i)
        if (std::strncmp(fehlende[i].dvi, dvi, sizeof fehlende[i].dvi - 1) == 0 &&
            std::strncmp(fehlende[i].datei, datei, sizeof fehlende[i].datei - 1) == 0)
            return;
    if (anzahl_fehlende >= MAX_FEHLENDE) return;
    FEHLENDES_BILD& f = fehlende[anzahl_fehlende++];
    kopiere(f.dvi, sizeof f.dvi, dvi);
    kopiere(f.datei, sizeof f.datei, datei);
    f.grund = grund;
}
