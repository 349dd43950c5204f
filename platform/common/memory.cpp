// Heap memory with a size header, and the memory budget over heap and
// global blocks, so that tests can make allocations fail on purpose.
#include <cstdlib>
#include <cstring>

#include "platform/common/platform_common.h"
#include "platform/platform.h"

namespace {

size_t budget = 0;  // 0: no budget
size_t in_use = 0;
size_t peak = 0;  // the most in use since the last plat_reset_memory_peak

// Keeps the user's block aligned like malloc's.
const size_t HEADER = 16;

}  // namespace

int mem_reserve(size_t bytes) {
    if (budget != 0 && (bytes > budget || in_use > budget - bytes)) return 0;
    in_use += bytes;
    if (in_use > peak) peak = in_use;
    return 1;
}

void mem_release(size_t bytes) { in_use = bytes > in_use ? 0 : in_use - bytes; }

void plat_set_memory_budget(size_t bytes) { budget = bytes; }

size_t plat_memory_in_use() { return in_use; }

size_t plat_memory_peak() { return peak; }

void plat_reset_memory_peak() { peak = in_use; }

int budget_left(uint32_t* left) {
    if (budget == 0) return 0;
    size_t rest = budget > in_use ? budget - in_use : 0;
    *left = rest > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(rest);
    return 1;
}

void* plat_alloc(size_t bytes) {
    if (bytes > static_cast<size_t>(-1) - HEADER) return nullptr;
    if (!mem_reserve(bytes)) return nullptr;
    unsigned char* block = static_cast<unsigned char*>(std::calloc(1, HEADER + bytes));
    if (block == nullptr) {
        mem_release(bytes);
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof bytes);
    return block + HEADER;
}

void plat_free(void* p) {
    if (p == nullptr) return;
    unsigned char* block = static_cast<unsigned char*>(p) - HEADER;
    size_t bytes;
    std::memcpy(&bytes, block, sizeof bytes);
    mem_release(bytes);
    std::free(block);
}
