// The string table compiled in, from the same list as the Win32 resource.
// The native build uses it for every text; the Win32 build loads its texts
// from the resource and keeps this table to check the resource against.
#include "platform/common/platform_common.h"

namespace {

struct TEXT_ENTRY {
    int nr;
    const char* text;
};

const TEXT_ENTRY texts[] = {
#define BW_STRING(nr, text) {nr, text},
#include "resources/strings.def"
#undef BW_STRING
};

}  // namespace

const char* string_table_text(int nr) {
    for (const TEXT_ENTRY& e : texts)
        if (e.nr == nr) return e.text;
    return nullptr;
}
