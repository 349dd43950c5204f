// The Windows bitmap reader and the placement of its image.
#include "fuzz/targets/image_target.h"

int fuzz_bmp(const uint8_t* data, size_t size) { return bild_ziel(data, size, "bmp", 'B'); }
