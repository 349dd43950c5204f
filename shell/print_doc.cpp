// The pages of a document at the printer's resolution: a second record
// over the same file, without a window and without a protocol file of its
// own, whose fonts are searched (and made by the font maker) at that
// resolution. It is given only when every font of the file was had there;
// otherwise the job scales the window's pages to their true size.
#include <cstring>

#include "config/paths.h"
#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "engine/page_bitmap.h"
#include "engine/pages.h"
#include "engine/placement.h"
#include "fonts/missing.h"
#include "render/display_buffer.h"
#include "shell/printing.h"

namespace {

// The settings that differ while the record is opened and read: its
// resolution, no boxes (a font not found here is answered by scaling,
// not by the user), and no protocol file beside the window's.
struct EINSTELLUNGEN {
    int32_t h_dpi, v_dpi, user, protokoll;
};

EINSTELLUNGEN umstellen(int32_t h_dpi, int32_t v_dpi) {
    EINSTELLUNGEN alt{H_DPI, V_DPI, USER, PROTOKOLL_DATEI};
    H_DPI = h_dpi;
    V_DPI = v_dpi;
    USER = EX;
    PROTOKOLL_DATEI = 0;
    return alt;
}

void zurueck(const EINSTELLUNGEN& alt) {
    H_DPI = alt.h_dpi;
    V_DPI = alt.v_dpi;
    USER = alt.user;
    PROTOKOLL_DATEI = alt.protokoll;
}

// Opens the record: the postamble with every font definition, the whole
// page table. False when the file cannot be read or a font is missing.
bool oeffnen(DVI_DOC* d, const DVI_DOC* vorlage) {
    init_treiber(d);
    d->status.hfaktor = d->status.vfaktor = 1;
    std::memcpy(d->datei, vorlage->datei, sizeof d->datei);
    d->datei[sizeof d->datei - 1] = 0;
    baue_suchpfade(d);
    d->info = static_cast<char*>(alloc_retry(d, 128, 8000));
    if (!d->info) return false;
    d->info_len = 0;
    name_to_tos(d->suchpfad1);
    name_to_tos(d->suchpfad2);
    name_to_tos(d->datei);
    long vorher = fehlgeschlagene_fontsuchen();
    if (!lese_dvi_datei(d)) return false;
    if (fehlgeschlagene_fontsuchen() != vorher) return false;
    d->limit_x = d->limit_y = -1;
    seiten_geometrie(d);
    if (!neue_seitentabelle(d)) return false;
    goto_page(d, KEINE_SEITE);
    return d->seiten && d->limit_seiten >= vorlage->limit_seiten;
}

}  // namespace

DVI_DOC* druck_doc_oeffnen(const DVI_DOC* vorlage, int32_t h_dpi, int32_t v_dpi) {
    if (!vorlage || h_dpi <= 0 || v_dpi <= 0) return nullptr;
    DVI_DOC* d = neues_doc();
    if (!d) return nullptr;
    EINSTELLUNGEN alt = umstellen(h_dpi, v_dpi);
    bool gut = oeffnen(d, vorlage);
    zurueck(alt);
    if (!gut) {
        FreeDoc(d);
        return nullptr;
    }
    return d;
}

int16_t druck_doc_seite(DVI_DOC* d, int32_t seite) {
    if (!d || seite < 0 || seite >= d->limit_seiten) return 0;
    EINSTELLUNGEN alt = umstellen(d->h_dpi, d->v_dpi);
    long unbekannt = unbekannte_zeichen();
    long fehlend = fehlgeschlagene_fontsuchen();
    int16_t r = read_page(d, seite);
    bool gut = r == 0 && d->dseite == seite && d->seiten[seite] && d->seiten[seite]->bitmap &&
               unbekannte_zeichen() == unbekannt && fehlgeschlagene_fontsuchen() == fehlend;
    zurueck(alt);
    return gut ? 1 : 0;
}

void druck_doc_seite_frei(DVI_DOC* d, int32_t seite) {
    if (!d || !d->seiten || seite < 0 || seite >= d->limit_seiten || !d->seiten[seite]) return;
    free_display_buffer(d);
    free_bitmap(d->seiten[seite]);
}

void druck_doc_schliessen(DVI_DOC* d) {
    if (d) FreeDoc(d);
}
