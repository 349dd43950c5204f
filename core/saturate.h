// A 64-bit intermediate result held at the limits of 32 bits, for sums and
// products of lengths that must not overflow.
#pragma once
#include <cstdint>

inline int32_t auf32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}
