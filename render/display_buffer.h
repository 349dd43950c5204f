// The display buffer built from the page bitmap for the screen.
#pragma once

struct DVI_DOC;

void copy_to_display_buffer(DVI_DOC* doc);
