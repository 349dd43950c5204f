// The records: one byte for the kind, the text, a zero byte; the block
// ends with an empty kind.
#include "core/recording.h"

#include <cstring>
#include <string>

#include "core/runtime.h"
#include "platform/platform.h"

namespace {

bool an = false;
std::string puffer;

}  // namespace

void aufnahme_anfang() {
    an = true;
    puffer.clear();
}

bool nimmt_auf() { return an; }

void aufnahme_eintrag(char art, const char* text) {
    // Kind 'W' with the text "Hi" adds the four bytes W, H, i and 0; the readers step on by strlen
    // + 1 = 4 to the next kind.
    puffer += art;
    // A null text is kept as an empty one, so the record is still there and takes two bytes.
    puffer += text ? text : "";
    puffer += '\0';
}

char* aufnahme_ende(bool* fehlt) {
    an = false;
    *fehlt = false;
    if (puffer.empty()) return nullptr;
    // The extra byte is for the closing empty kind, at which the loops over the records stop.
    char* block = static_cast<char*>(plat_alloc(puffer.size() + 1));
    if (!block) {
        *fehlt = true;
    } else {
        std::memcpy(block, puffer.data(), puffer.size());
        block[puffer.size()] = 0;
    }
    puffer.clear();
    // clear() may keep the memory, so this asks for it to be given back.
    puffer.shrink_to_fit();
    return block;
}

bool aufnahme_mit_boxen(const char* aufnahme) {
    for (const char* p = aufnahme; p && *p; p += std::strlen(p) + 1)
        if (*p == 'B') return true;
    return false;
}

void aufnahme_abspielen(DVI_DOC* doc, const char* aufnahme) {
    for (const char* p = aufnahme; p && *p; p += std::strlen(p) + 1) {
        const char* text = p + 1;
        if (*p == 'M') Message(doc, text);
        else if (*p == 'W') WriteLN(doc, text);
        else if (*p == 'B') plat_message_box(text, BOX_WARNING);
    }
}
