/*
 * Owns one document record and the global settings around it for the length of a test. A test
 * constructs TestDoc, may change settings, calls file or record, opens the document and finally
 * calls release to get the protocol. Settings and captured boxes are process-wide, so constructor
 * and destructor both reset them, and two TestDocs alive at once would disturb each other.
 */
#include "tests/support/test_doc.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "config/paths.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/document.h"
#include "engine/open_doc.h"
#include "fonts/missing.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"

TestDoc::TestDoc() {
    // Comes first, because the reset would undo the settings made below.
    settings_reset();
    plat_capture_boxes(1, 0);
    plat_clear_captured();
    plat_abandon_after(-1);
    std::string m = temp_dir() + "/missing.fnt";
    setze_text(MISSING, sizeof MISSING, m.c_str());
    PROTOKOLL_DATEI = 1;
    H_DPI = V_DPI = 300;
}

TestDoc::~TestDoc() {
    if (doc) FreeDoc(doc);
    if (miss) close_miss();
    plat_capture_boxes(0, 0);
    plat_clear_captured();
    plat_abandon_after(-1);
    // Comes last, so that FreeDoc above still runs under the settings the test chose.
    settings_reset();
}

void TestDoc::file(const std::vector<uint8_t>& bytes, const char* name) {
    record(write_temp_file(bytes, name));
}

void TestDoc::record(const std::string& dvi_path) {
    if (doc) FreeDoc(doc);
    path = dvi_path;
    size_t punkt = path.rfind('.');
    prt = (punkt == std::string::npos ? path : path.substr(0, punkt)) + ".prt";
    // Without this, lines left by an earlier run could be read back as this document's.
    std::remove(prt.c_str());
    // Assigned even when it is null, so the pointer freed above is not freed again by the
    // destructor after the throw.
    doc = neues_doc();
    // A budget left over by an earlier failure, or one this test set, can
    // leave no room for the record: the test ends with that message, and
    // the tests after it still run.
    if (!doc)
        throw std::runtime_error("no memory for a document record: " + std::to_string(plat_memory_in_use()) +
                                 " bytes in use");
    init_treiber(doc);
    std::strncpy(doc->datei, path.c_str(), sizeof doc->datei - 1);
}

int16_t TestDoc::open_without_pages() {
    baue_suchpfade(doc);
    name_to_tos(doc->suchpfad1);
    name_to_tos(doc->suchpfad2);
    int16_t r = lese_dvi_datei(doc);
    // On failure the record stays without a page table; only after a result of 1 may pages be
    // asked for.
    if (r != 1) return r;
    seiten_geometrie(doc);
    doc->seiten = (SEITE**)plat_alloc(sizeof(SEITE*) * 50);
    doc->limit_seiten = 50;
    return r;
}

#ifdef BW_BINARY_DIR
bool TestDoc::fixture(const char* name) {
    std::string fix = std::string(BW_BINARY_DIR) + "/fixtures/";
    std::string dvi = fix + "dvi/" + name + ".dvi";
    // Checked before anything is changed, so a missing fixture leaves the settings and the current
    // record as they were.
    std::FILE* f = std::fopen(dvi.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    PROTOKOLL_DATEI = 0;  // nothing is written beside the fixture
    VERSION = EM_TEX;
    std::string baum = fix + "trees/emtex";
    setze_text(FONTPATH1, sizeof FONTPATH1, baum.c_str());
    setze_text(FONTPATH2, sizeof FONTPATH2, baum.c_str());
    setze_text(TREIBER_NAME, sizeof TREIBER_NAME, "cx");
    record(dvi);
    return open_without_pages() == 1;
}
#else
// A program built without the fixtures' folder has none.
bool TestDoc::fixture(const char*) { return false; }
#endif

std::vector<std::string> TestDoc::release() {
    // Freed before the file is read, so lines written during the release are included. Clearing
    // doc keeps the destructor from freeing it again.
    if (doc) FreeDoc(doc);
    doc = nullptr;
    std::string text = file_text(prt);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    // An unterminated last line is kept but marked, so a comparison with the expected line fails
    // instead of hiding the missing line end.
    if (start < text.size()) lines.push_back(text.substr(start) + "<no CR LF>");
    return lines;
}

std::string file_text(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

std::vector<std::string> captured_texts() {
    std::vector<std::string> out;
    for (int i = 0; i < plat_captured_count(); ++i) out.push_back(plat_captured_box(i)->text);
    return out;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}
