// Folders of font files for the font tests, and a document record whose
// protocol lines can be read back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DVI_DOC;

// A fresh empty folder BW_BINARY_DIR/font_tmp/<name>.
std::string font_ordner(const std::string& name);
// Writes the bytes as file `pfad`, creating its folders.
void datei_anlegen(const std::string& pfad, const std::vector<uint8_t>& bytes);
// Creates folder `pfad` with its parents.
void ordner_anlegen(const std::string& pfad);
// Whole contents of a file ("" when it cannot be read).
std::string datei_text(const std::string& pfad);

// A zeroed document record with an info buffer, the protocol file
// <ordner>/doc.prt and boxes recorded instead of shown. The settings are
// reset; the missing-font file goes to <ordner>/missing.fnt.
struct FontDoc {
    DVI_DOC* doc = nullptr;
    std::string ordner;
    std::string prt;
    explicit FontDoc(const std::string& ordner);
    ~FontDoc();
    // Protocol lines written so far.
    std::vector<std::string> protokoll() const;
    // Frees the document's font records (as the release of a document does).
    void fonts_freigeben();
};

// Texts of the boxes recorded since the last plat_clear_captured().
std::vector<std::string> box_texte();
