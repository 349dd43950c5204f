/*
 * Prepares folders and a document record for font code to work on, then reads back what that code
 * reported. FontDoc changes state shared by the whole program (settings, box recording, the
 * missing-font file), so two of them should not be alive at once. Its destructor clears the
 * recorded boxes, so box_texte has to be called before that.
 */
#include "font_tree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "fonts/font_table.h"
#include "fonts/missing.h"
#include "fonts/vfont.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

std::string font_ordner(const std::string& name) {
    fs::path p = fs::path(BW_BINARY_DIR) / "font_tmp" / name;
    std::error_code ec;
    // Removes what an earlier run left behind; with ec, file system errors are not thrown.
    fs::remove_all(p, ec);
    fs::create_directories(p, ec);
    return p.string();
}

void ordner_anlegen(const std::string& pfad) {
    std::error_code ec;
    fs::create_directories(pfad, ec);
}

void datei_anlegen(const std::string& pfad, const std::vector<uint8_t>& bytes) {
    ordner_anlegen(fs::path(pfad).parent_path().string());
    std::ofstream f(pfad, std::ios::binary);
    f.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

std::string datei_text(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

FontDoc::FontDoc(const std::string& o) : ordner(o) {
    settings_reset();
    // A missing-font file still open from before is closed before MISSING gets its new path.
    if (miss) close_miss();
    plat_clear_captured();
    plat_capture_boxes(1, 0);
    setze_text(MISSING, sizeof MISSING, (ordner + "/missing.fnt").c_str());
    doc = new DVI_DOC();
    doc->info = (char*)plat_alloc(128);
    doc->h_dpi = H_DPI;
    doc->v_dpi = V_DPI;
    doc->mag = 1000;
    // A DVI name in the folder: missing-font lists beside it stay there.
    snprintf(doc->datei, sizeof doc->datei, "%s/doc.dvi", ordner.c_str());
    prt = ordner + "/doc.prt";
    doc->ph = Fcreate(prt.c_str(), 0);
    // 0 stands for "no protocol file", which the destructor checks before closing.
    if (doc->ph == INVALID_FHANDLE) doc->ph = 0;
}

FontDoc::~FontDoc() {
    // Fonts go first, because freeing them still needs doc.
    fonts_freigeben();
    if (miss) close_miss();
    if (doc->ph) Fclose(doc->ph);
    plat_free(doc->info);
    delete doc;
    plat_capture_boxes(0, 0);
    plat_clear_captured();
    settings_reset();
}

std::vector<std::string> FontDoc::protokoll() const {
    std::vector<std::string> zeilen;
    std::string text = datei_text(prt), zeile;
    for (char c : text) {
        if (c == '\n') {
            // Lines may end in CR LF or LF alone. Text after the last line feed is not returned:
            // "a\r\nb" gives only "a".
            if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
            zeilen.push_back(zeile);
            zeile.clear();
        } else {
            zeile += c;
        }
    }
    return zeilen;
}

void FontDoc::fonts_freigeben() {
    // Without a font array the loop does nothing. As the pointer and counts are reset below, a
    // test may call this itself before the destructor does so again.
    for (int32_t i = 0; doc->fonts && i < doc->max_font; ++i) {
        font_free(doc, doc->fonts[i]);
        vf_lokale_freigeben(doc, doc->fonts[i]);
        plat_free(doc->fonts[i]);
    }
    vf_lokale_alle_freigeben(doc);
    if (doc->fonts) plat_free(doc->fonts);
    doc->fonts = nullptr;
    doc->max_font = doc->limit_font = 0;
    doc->a_font = nullptr;
    doc->font = 0;
}

std::vector<std::string> box_texte() {
    std::vector<std::string> t;
    for (int i = 0; i < plat_captured_count(); ++i) t.push_back(plat_captured_box(i)->text);
    return t;
}
