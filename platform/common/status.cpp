// What both systems remember of the user interface: the text of the info
// line, the yields done and an abandon request for tests, the cursor id.
#include <cstring>

#include "platform/common/platform_common.h"
#include "platform/platform.h"

namespace {

char info_text[256];
long yields = 0;
long abandon_countdown = -1;  // -1: never abandon
void (*yield_haken)() = nullptr;
int cursor_id = 32512;        // the arrow

}  // namespace

void info_text_store(const char* text) {
    std::memset(info_text, 0, sizeof info_text);
    if (text != nullptr) std::strncpy(info_text, text, sizeof info_text - 1);
}

const char* plat_info_text() { return info_text; }

namespace {
uintptr_t info_fenster = 0;  // the window whose lines are shown; 0: every one
}  // namespace

void plat_info_fenster(uintptr_t fenster) { info_fenster = fenster; }

void plat_set_info_text_von(uintptr_t fenster, const char* text) {
    if (fenster != 0 && info_fenster != 0 && fenster != info_fenster) return;
    plat_set_info_text(text);
}

int yield_counted() {
    if (yield_haken) yield_haken();
    yields++;
    if (abandon_countdown < 0) return 0;
    if (abandon_countdown == 0) return 1;
    abandon_countdown--;
    return 0;
}

void plat_abandon_after(long count) {
    abandon_countdown = count < 0 ? -1 : count;
    yields = 0;
}

long plat_yield_count() { return yields; }

void plat_yield_haken(void (*haken)()) { yield_haken = haken; }

int cursor_exchange(int id) {
    int old = cursor_id;
    cursor_id = id;
    return old;
}
