// Creating, initialising and releasing a document record.
#pragma once
#include <cstdint>

struct DVI_DOC;
struct DLAYOUT;

// A zero-filled, locked movable block of the record's size; null on failure.
DVI_DOC* neues_doc();
void init_treiber(DVI_DOC* doc);
void read_layout(DVI_DOC* doc, DLAYOUT* l);
int FreeDoc(DVI_DOC* doc);
