// Allocations of the font code: zero-filled heap blocks, retried after
// memory reclamation.
#pragma once
#include <cstddef>

struct DVI_DOC;

// Allocates `bytes` zeroed bytes; after every failure asks reclamation
// for 8000 bytes and tries again. Gives up (null) once reclamation has
// nothing left to release and has said so.
void* font_alloc(DVI_DOC* doc, size_t bytes);
