#include "fonts/font_mem.h"

#include "fonts/reclaim.h"
#include "platform/platform.h"

void* font_alloc(DVI_DOC* doc, size_t bytes) {
    if (bytes == 0) bytes = 1;
    // The cap only guards against a reclamation that claims progress forever.
    for (int versuch = 0; versuch < 100000; ++versuch) {
        void* p = plat_alloc(bytes);
        if (p) return p;
        int32_t schon_leer = MEMORY_FREE;
        size_t belegt = plat_memory_in_use();
        find_free_mem(doc, 8000);
        // Reclamation found nothing a second time (it has reported 3214).
        if (schon_leer && MEMORY_FREE && plat_memory_in_use() >= belegt) return nullptr;
    }
    return nullptr;
}
