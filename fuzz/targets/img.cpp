// The GEM IMG reader and the placement of its image: any first byte but
// those of PCX and BMP files selects it.
#include "fuzz/targets/image_target.h"

int fuzz_img(const uint8_t* data, size_t size) {
    uint8_t erstes = size > 0 ? data[0] : 0;
    if (erstes == 0x0A || erstes == 0xCD || erstes == 'B') erstes = 0;
    return bild_ziel(data, size, "img", erstes);
}
