// Every input that once made a fuzz target fail, given to that target
// again: it must come through (the sanitizer build checks for undefined
// behaviour and bad memory accesses on the way).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> inhalt(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> kept_inputs(const char* ziel) {
    std::vector<fs::path> out;
    fs::path dir = fs::path(BW_SOURCE_DIR) / "fuzz" / "regress" / ziel;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(FuzzRegress, KeptInputsComeThrough) {
    for (const FUZZ_ZIEL& z : FUZZ_ZIELE) {
        for (const fs::path& p : kept_inputs(z.name)) {
            SCOPED_TRACE(std::string(z.name) + ": " + p.filename().string());
            std::vector<uint8_t> d = inhalt(p);
            size_t vorher = plat_memory_in_use();
            EXPECT_EQ(z.ziel(d.data(), d.size()), 0);
            EXPECT_EQ(plat_memory_in_use(), vorher);
        }
    }
}

}  // namespace
