// Messages of bwrender and of the engine on standard error.
#include "tools/text_out.h"

#include <cstdio>
#include <set>

#include "platform/platform.h"

std::string text_utf8(const char* text) {
    std::string s;
    const bool cp1252 = plat_texte_cp1252();
    for (const unsigned char* p = (const unsigned char*)text; p && *p; p++) {
        // Texts in CP1252: its letters above 0x9F are those of Latin-1.
        if (cp1252 && *p >= 0xA0) {
            s += (char)(0xC0 | (*p >> 6));
            s += (char)(0x80 | (*p & 0x3F));
            continue;
        }
        if (cp1252 && *p >= 0x80) {
            s += '?';
            continue;
        }
        s += (char)*p;
    }
    return s;
}

void melde(const std::string& text) { std::fprintf(stderr, "bwrender: %s\n", text.c_str()); }

void melde_boxen() {
    static std::set<std::string> gemeldet;  // a box that repeats is shown once
    for (int i = 0; i < plat_captured_count(); i++) {
        const PLAT_BOX* b = plat_captured_box(i);
        if (!b || !b->text[0] || !gemeldet.insert(b->text).second) continue;
        melde(text_utf8(b->text));
    }
    plat_clear_captured();
}
