// The hook of the text of pages (engine/text_hook.h).
#include "engine/text_hook.h"

namespace {
const TEXT_HAKEN* haken = nullptr;
}

void set_text_haken(const TEXT_HAKEN* h) { haken = h; }

const TEXT_HAKEN* text_haken() { return haken; }
