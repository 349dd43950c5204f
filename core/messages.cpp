// Message boxes by string-table number, filtered by the user level.
#include <string>

#include "core/recording.h"
#include "core/runtime.h"
#include "core/settings.h"

namespace {

const int TEXT_SIZE = 256;

// A warning box, or its record while a reading is recorded.
void warnbox(const char* text) {
    if (nimmt_auf()) aufnahme_eintrag('B', text);
    else plat_message_box(text, BOX_WARNING);
}

}  // namespace

void load_text(int16_t was, char* buf) { plat_load_string(was, buf, TEXT_SIZE); }

void Warning(int16_t was) {
    if (!box_erlaubt(was) || USER != DAU) return;
    char text[TEXT_SIZE];
    load_text(was, text);
    if (text[0] != 0) warnbox(text);
}

// 1 means that the default answer holds (yes for def 0, no for def 1).
int16_t Frage(int16_t was, int16_t def) {
    if (USER == EX) return 1;
    char text[TEXT_SIZE];
    load_text(was, text);
    return frage_text(text, def);
}

int16_t frage_text(const char* text, int16_t def) {
    if (USER == EX || text[0] == 0) return 1;
    int answer = plat_message_box(text, def == 0 ? BOX_QUESTION_YES : BOX_QUESTION_NO);
    return (answer == (def == 0 ? ANSWER_YES : ANSWER_NO)) ? 1 : 0;
}

int32_t Error(int16_t was, int32_t ret) {
    if (!box_erlaubt(was) || USER == EX) return ret;
    char text[TEXT_SIZE];
    load_text(was, text);
    if (text[0] != 0) warnbox(text);
    return ret;
}

void Tos_Fatal_datei(DVI_DOC* doc, int16_t was, const char* datei) {
    char text[TEXT_SIZE];
    load_text(was, text);
    std::string box = std::string(text) + "\n" + (datei ? datei : "");
    if (box_erlaubt(was) && USER != EX && text[0] != 0) {
        warnbox(box.c_str());
        protokoll_still();  // the tools say the box's text already
    }
    WriteLN(doc, text);
}

void Tos_Fatal(DVI_DOC* doc, int32_t, int16_t was) {
    char text[TEXT_SIZE];
    load_text(was, text);
    if (box_erlaubt(was) && USER != EX && text[0] != 0) {
        warnbox(text);
        protokoll_still();  // the tools say the box's text already
    }
    WriteLN(doc, text);
}
