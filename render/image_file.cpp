// What the image readers share: the descriptor and its pixel buffer, the
// file's data read in one piece, the resolution and the messages.
#include <cstring>

#include "core/settings.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "platform/platform.h"
#include "render/image.h"

namespace {

const int16_t MSG_DEFEKT = 3210;
const int16_t MSG_SPEICHER = 3232;
const int16_t MSG_ZU_GROSS = 3246;

// Read by bild_daten alone and shared by all documents; it stays set until bilder_nur_kopf(false)
// is called.
bool nur_kopf = false;

}  // namespace

void bilder_nur_kopf(bool an) { nur_kopf = an; }

void bild_beschreiben(MFDB* img, int32_t w, int32_t h) {
    img->fd_addr = nullptr;
    img->fd_w = w;
    img->fd_h = h;
    // Rounds up to whole 16-bit words: w = 17 gives 32 / 16 = 2 words, so rows of 4 bytes. The sum
    // is taken in 64 bits because w + 15 could overflow near the top of int32_t.
    img->fd_wdwidth = (int32_t)(((int64_t)w + 15) / 16);
    img->fd_stand = 1;
    img->fd_nplanes = 1;
}

bool bild_zu_gross(const MFDB* img) {
    // The sign tests come first, since a negative size cast to unsigned would look huge. The
    // 64-bit product cannot wrap for any positive w and h.
    return img->fd_w > 0 && img->fd_h > 0 && (uint64_t)bild_zeile(img) * (uint64_t)img->fd_h > MAX_BILD_BYTES;
}

bool bild_pixel(MFDB* img) {
    if (img->fd_w <= 0 || img->fd_h <= 0) return true;  // nothing to hold
    if (bild_zu_gross(img)) return false;
    uint64_t bytes = (uint64_t)bild_zeile(img) * (uint64_t)img->fd_h;
    // The cast loses nothing: bild_zu_gross has already limited bytes to MAX_BILD_BYTES.
    MHANDLE h = plat_global_alloc((uint32_t)bytes);
    if (!h) return false;
    img->fd_addr = (uint8_t*)plat_global_lock(h);
    if (!img->fd_addr) plat_global_free(h);
    return img->fd_addr != nullptr;
}

void bild_frei(MFDB* img) {
    if (!img->fd_addr) return;
    // The descriptor keeps just the locked address, so the handle is recovered from it.
    MHANDLE h = plat_global_handle(img->fd_addr);
    if (h) {
        plat_global_unlock(h);
        plat_global_free(h);
    }
    // Makes a second call a no-op.
    img->fd_addr = nullptr;
}

uint8_t* datei_rest(FHANDLE fh, int32_t ab, int32_t* laenge) {
    int32_t ende = Fseek(0, fh, 2);
    *laenge = ende > ab ? ende - ab : 0;
    // One byte more than needed: a buffer even for an empty rest.
    uint8_t* daten = (uint8_t*)plat_alloc((size_t)*laenge + 1);
    if (!daten) return nullptr;
    if (Fseek(ab, fh, 0) != ab) *laenge = 0;
    // A short read shortens *laenge, so decoders must take their end from it and not from the file
    // size.
    if (*laenge > 0) *laenge = Fread(fh, *laenge, daten);
    return daten;
}

bool kopf_lesen(DVI_DOC* doc, FHANDLE fh, uint8_t* b, int32_t n) {
    std::memset(b, 0, (size_t)n);
    if (Fseek(0, fh, 0) == 0 && Fread(fh, n, b) == n) return true;
    Fclose(fh);
    melde_defekt(doc);
    return false;
}

uint8_t* bild_daten(DVI_DOC* doc, FHANDLE fh, MFDB* img, int32_t ab, int32_t* laenge, bool zeile_ende) {
    *laenge = 0;
    if (!SHOW_IMG || nur_kopf) {
        Fclose(fh);
        return nullptr;
    }
    // Tested ahead of bild_pixel, which also returns false for this; a failure further down then
    // means short memory and gets that message.
    if (bild_zu_gross(img)) {
        Fclose(fh);
        melde_zu_gross(doc);
        return nullptr;
    }
    uint8_t* daten = nullptr;
    if (bild_pixel(img)) daten = datei_rest(fh, ab, laenge);
    Fclose(fh);
    if (!daten) {
        // The pixel buffer may exist already when datei_rest fails; without this the descriptor
        // would keep pixels that were never decoded.
        bild_frei(img);
        melde_speicher(doc, zeile_ende);
        return nullptr;
    }
    if (!img->fd_addr) {  // an empty image: nothing to decode
        plat_free(daten);
        return nullptr;
    }
    return daten;
}

void melde_monochrom(DVI_DOC* doc) { WriteLN(doc, "Nur monochrome Bilder unterstützt!"); }

void melde_defekt(DVI_DOC* doc) {
    Warning(MSG_DEFEKT);
    WriteLN(doc, "Fehler beim Bild lesen!");
}

void melde_zu_gross(DVI_DOC* doc) {
    char text[256];
    load_text(MSG_ZU_GROSS, text);
    Warning(MSG_ZU_GROSS);
    WriteLN(doc, text);
}

void melde_speicher(DVI_DOC* doc, bool zeile_ende) {
    Warning(MSG_SPEICHER);
    if (zeile_ende)
        WriteLN(doc, "Zu wenig Speicher um Bild zu laden!");
    else
        Message(doc, "Zu wenig Speicher um Bild zu laden!");
}

void bild_aufloesung(DVI_DOC* doc, int32_t* h_img, int32_t* v_img) {
    *h_img = SKAL_EMTEX ? EM_X : doc->h_dpi;
    *v_img = SKAL_EMTEX ? EM_Y : doc->v_dpi;
}
