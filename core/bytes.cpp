// Placeholder: to be replaced by the real module.
#include "core/bytes.h"
#include "core/dvi_doc.h"

int32_t get_long(uint8_t** ptr) { return 0; }
int32_t get_24bit(uint8_t** ptr) { return 0; }
int32_t get_word(uint8_t** ptr) { return 0; }
int32_t get_byte(uint8_t** ptr) { return 0; }
int32_t ext_24bit(int32_t i) { return 0; }
int32_t ext_word(int32_t i) { return 0; }
int32_t ext_byte(int32_t i) { return 0; }
int32_t max(int32_t i, int32_t j) { return 0; }
int32_t min(int32_t i, int32_t j) { return 0; }
