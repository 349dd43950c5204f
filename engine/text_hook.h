// The text of pages stands above the interpreter and collects a page's
// characters through this hook: while a page runs for its text (doc->text
// set), the interpreter hands it every character placed and the begin and
// end of every virtual character, and every special (links and marks
// are read from them). The text of pages hangs itself in here
// before it sets doc->text or keeps page texts with a document, so the
// hook is there whenever they are; the document's release frees the page
// texts through it.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct ZCHN;
struct fnts;

struct TEXT_HAKEN {
    void (*zeichen)(DVI_DOC* doc, const fnts* f, const ZCHN* z, int32_t code, int32_t tfm);
    bool (*vf_anfang)(DVI_DOC* doc, const fnts* vf, int32_t code, int32_t tfm);
    void (*vf_ende)(DVI_DOC* doc, bool war_anfang);
    void (*dok_frei)(DVI_DOC* doc);
    void (*special)(DVI_DOC* doc, const char* text, uint32_t len);  // text not terminated
};
void set_text_haken(const TEXT_HAKEN* haken);
const TEXT_HAKEN* text_haken();
