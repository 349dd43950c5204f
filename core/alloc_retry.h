// One allocation loop for the whole core: allocate, and after each failure
// let memory reclamation release something and try again, until it can
// release nothing more.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

struct DVI_DOC;

// Memory reclamation stands above all that it frees (fonts, page bitmaps,
// caches) and hangs itself in here at start-up (init_reclaim). Without it
// nothing is released and a failed allocation is final.
using RECLAIM_HOOK = void (*)(DVI_DOC* doc, int32_t left);
void set_reclaim_hook(RECLAIM_HOOK hook);
// Set by reclamation when it has nothing left to release.
extern int32_t MEMORY_FREE;

// Zero-filled heap block of `bytes`, or null after giving up with
// "Zuwenig Speicher" (3214). `hint` is the amount passed to find_free_mem
// (8000, 16000, 32000 or 64000 by kind; a larger request passes its size).
void* alloc_retry(DVI_DOC* doc, size_t bytes, int32_t hint);
// The same for a movable global block (plat_global_alloc); 0 after giving up.
MHANDLE global_alloc_retry(DVI_DOC* doc, uint32_t bytes, int32_t hint);
// One reclamation step after a failed allocation of `bytes`: the hook
// with `hint`, or with the size itself when that is larger (with the
// smaller amount reclamation may see enough free memory and release
// nothing, for ever). 1 when memory was given back, 0 when none was.
int reclaim_for(DVI_DOC* doc, size_t bytes, int32_t hint);
