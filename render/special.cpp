// Special commands. For now no convention is recognised: every special is
// logged as an unknown one, in its lower-case form.
#include "render/special.h"

#include "core/dvi_doc.h"
#include "core/runtime.h"

namespace {

const int32_t SPECIAL_PUFFER = 256;  // the caller's buffer

// ASCII letters only: the text's other bytes stay as written.
char klein(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

}  // namespace

void do_special(DVI_DOC* doc, SEITE* seite, int32_t len, char* str) {
    if (len < 0) len = 0;
    if (len > SPECIAL_PUFFER - 1) len = SPECIAL_PUFFER - 1;
    str[len] = 0;
    char kopie[SPECIAL_PUFFER];
    for (int32_t i = 0; i <= len; ++i) kopie[i] = klein(str[i]);
    Message(doc, kopie);
    WriteLN(doc, " ist mir unbekanntes Special!");
}
