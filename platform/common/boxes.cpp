// Message boxes recorded instead of shown, for the tests.
#include <cstring>

#include "platform/common/platform_common.h"
#include "platform/platform.h"

namespace {

const int MAX_CAPTURED = 128;
PLAT_BOX captured[MAX_CAPTURED];
int captured_count = 0;
int capturing = 0;
int capture_answer = 0;  // 0: the default button

}  // namespace

int box_default_answer(int kind) {
    if (kind == BOX_QUESTION_YES) return ANSWER_YES;
    if (kind == BOX_QUESTION_NO) return ANSWER_NO;
    return ANSWER_OK;
}

int box_capture(const char* text, int kind, int* answer) {
    if (!capturing) return 0;
    // Once 128 boxes are held, later ones are no longer recorded but still get an answer.
    if (captured_count < MAX_CAPTURED) {
        PLAT_BOX& b = captured[captured_count++];
        // Zeroed first and copied one byte short, so a longer text is cut to 255 characters and
        // still ends in a zero.
        std::memset(b.text, 0, sizeof b.text);
        if (text != nullptr) std::strncpy(b.text, text, sizeof b.text - 1);
        b.kind = kind;
    }
    // A warning ignores the set answer: with ANSWER_NO set, BOX_WARNING still gives ANSWER_OK.
    if (kind == BOX_WARNING || capture_answer == 0)
        *answer = box_default_answer(kind);
    else
        *answer = capture_answer;
    return 1;
}

void plat_capture_boxes(int on, int answer) {
    capturing = on;
    capture_answer = answer;
}

int plat_captured_count() { return captured_count; }

// The result points into the array itself: after plat_clear_captured, the next box recorded
// overwrites entry 0.
const PLAT_BOX* plat_captured_box(int i) {
    return i >= 0 && i < captured_count ? &captured[i] : nullptr;
}

void plat_clear_captured() { captured_count = 0; }
