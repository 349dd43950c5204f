// The shared retry loop after failed allocations, and the one step of
// reclamation that it and the page-bitmap allocation take.
#include "core/alloc_retry.h"

#include "core/runtime.h"

int32_t MEMORY_FREE;

namespace {

RECLAIM_HOOK reclaim_hook = nullptr;

// Reclamation is over when it says so twice (MEMORY_FREE set after the
// call; its second such call reports 3214 itself), or when two calls in a
// row released nothing.
template <typename T, typename F>
T retry(DVI_DOC* doc, size_t bytes, int32_t hint, F versuch) {
    T p = versuch();
    if (p) return p;
    MEMORY_FREE = 0;
    int erschoepft = 0, ohne_erfolg = 0;
    for (;;) {
        int frei = reclaim_for(doc, bytes, hint);
        p = versuch();
        if (p) return p;
        if (MEMORY_FREE) {
            if (++erschoepft >= 2) return T();
        } else if (!frei) {
            if (++ohne_erfolg >= 2) {
                Tos_Fatal(doc, 0, 3214);
                return T();
            }
        } else {
            ohne_erfolg = 0;
        }
    }
}

}  // namespace

void set_reclaim_hook(RECLAIM_HOOK hook) { reclaim_hook = hook; }

int reclaim_for(DVI_DOC* doc, size_t bytes, int32_t hint) {
    int32_t left = hint;
    if (bytes > (size_t)left) left = bytes > (size_t)INT32_MAX ? INT32_MAX : (int32_t)bytes;
    if (!reclaim_hook) return 0;
    size_t vorher = plat_memory_in_use();
    reclaim_hook(doc, left);
    return plat_memory_in_use() < vorher ? 1 : 0;
}

void* alloc_retry(DVI_DOC* doc, size_t bytes, int32_t hint) {
    return retry<void*>(doc, bytes, hint, [bytes] { return plat_alloc(bytes); });
}

MHANDLE global_alloc_retry(DVI_DOC* doc, uint32_t bytes, int32_t hint) {
    return retry<MHANDLE>(doc, bytes, hint, [bytes] { return plat_global_alloc(bytes); });
}
