// A document record for tests: made like the dispatcher makes it, over a
// DVI file written to the test folder, with its protocol file switched on
// so that the protocol lines can be read back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DVI_DOC;

struct TestDoc {
    DVI_DOC* doc = nullptr;
    std::string path;   // the DVI file
    std::string prt;    // its protocol file

    // Resets the settings, records boxes instead of showing them, sends the
    // missing-font list into the test folder, switches the protocol file on
    // and sets 300 dpi.
    TestDoc();
    ~TestDoc();
    // Writes the bytes as the file `name` and makes a new record for it.
    void file(const std::vector<uint8_t>& bytes, const char* name);
    // A new record for an existing path. Throws std::runtime_error, doc
    // null, when there is no memory for the record.
    void record(const std::string& dvi_path);
    // Reads the postamble and makes the page grid and an empty page table,
    // as opening does, but asks the page finder for nothing: the state in
    // which the page loader runs the interpreter. lese_dvi_datei's result.
    int16_t open_without_pages();
    // The build's fixture fixtures/dvi/NAME.dvi with the fonts of its
    // emTeX tree (device cx, 300 dpi, no protocol file), opened as
    // open_without_pages does; false when it is missing or does not open.
    bool fixture(const char* name);
    // Releases the record (FreeDoc) and returns the protocol lines.
    std::vector<std::string> release();
};

// Whole contents of a file ("" when it cannot be read).
std::string file_text(const std::string& path);
// Texts of the boxes recorded since the last plat_clear_captured().
std::vector<std::string> captured_texts();
// True when some line equals `line`.
bool has_line(const std::vector<std::string>& lines, const std::string& line);
