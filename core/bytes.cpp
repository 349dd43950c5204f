// Big-endian numbers from a byte pointer. The bytes are combined as
// unsigned values so that a set top bit never overflows a signed type.
#include "core/bytes.h"

namespace {

uint32_t lies(uint8_t** ptr, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | *(*ptr)++;
    return v;
}

// Sign extension of the low `bits` bits, through unsigned arithmetic.
int32_t erweitere(int32_t i, int bits) {
    uint32_t u = (uint32_t)i;
    uint32_t vorzeichen = 1u << (bits - 1);
    if (u & vorzeichen) u |= ~((vorzeichen << 1) - 1);
    return (int32_t)u;
}

}  // namespace

int32_t get_long(uint8_t** ptr) { return (int32_t)lies(ptr, 4); }
int32_t get_24bit(uint8_t** ptr) { return (int32_t)lies(ptr, 3); }
int32_t get_word(uint8_t** ptr) { return (int32_t)lies(ptr, 2); }
int32_t get_byte(uint8_t** ptr) { return (int32_t)lies(ptr, 1); }

int32_t ext_24bit(int32_t i) { return erweitere(i, 24); }
int32_t ext_word(int32_t i) { return erweitere(i, 16); }
int32_t ext_byte(int32_t i) { return erweitere(i, 8); }

int32_t max(int32_t i, int32_t j) { return j >= i ? j : i; }
int32_t min(int32_t i, int32_t j) { return j <= i ? j : i; }
