// Every fuzz target of fuzz/targets.def, declared and listed for the
// programs that call them all.
#pragma once
#include <cstddef>
#include <cstdint>

#define FUZZ_TARGET(name) int fuzz_##name(const uint8_t* data, size_t size);
#include "fuzz/targets.def"
#undef FUZZ_TARGET

struct FUZZ_ZIEL {
    const char* name;
    int (*ziel)(const uint8_t* data, size_t size);
};

const FUZZ_ZIEL FUZZ_ZIELE[] = {
#define FUZZ_TARGET(name) {#name, fuzz_##name},
#include "fuzz/targets.def"
#undef FUZZ_TARGET
};
