// Big-endian number readers over a byte pointer, and the sign extensions.
#pragma once
#include <cstdint>

int32_t get_long(uint8_t** ptr);
int32_t get_24bit(uint8_t** ptr);
int32_t get_word(uint8_t** ptr);
int32_t get_byte(uint8_t** ptr);
int32_t ext_24bit(int32_t i);
int32_t ext_word(int32_t i);
int32_t ext_byte(int32_t i);
int32_t max(int32_t i, int32_t j);
int32_t min(int32_t i, int32_t j);
