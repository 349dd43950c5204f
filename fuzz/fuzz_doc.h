// What the fuzz targets share: the settings every run starts from, the
// input as a file, a small sound document, and reading every page.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DVI_DOC;

// The settings as after a fresh start, without message boxes, with the
// missing-font list in the test folder and the emTeX font tree of the
// fixtures (when they were built).
void fuzz_einstellungen();
// The input as the file `name` in the test folder; its path.
std::string fuzz_datei(const uint8_t* data, size_t size, const char* name);
// The input as a zero-terminated text.
std::vector<char> fuzz_text(const uint8_t* data, size_t size);
// Path of a one-page document with a rule and a character of cmr10,
// written once per process.
const std::string& fuzz_beispiel_dvi();
// Renders every page of an opened document and gives the bitmaps back
// page by page; the pages rendered.
int32_t fuzz_alle_seiten(DVI_DOC* doc);
