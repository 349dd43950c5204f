// The PCX reader and the placement of its image.
#include "fuzz/targets/image_target.h"

int fuzz_pcx(const uint8_t* data, size_t size) { return bild_ziel(data, size, "pcx", 0x0A); }
