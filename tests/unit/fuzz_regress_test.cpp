// Every input that once made a fuzz target fail, given to that target
// again: it must come through (the sanitizer build checks for undefined
// behaviour and bad memory accesses on the way). The kept inputs are found
// through the source folder; under Wine that is the Unix path on the
// drive that maps the root (Z:). A folder that cannot be listed, a folder of
// no target or no kept input at all fails the test, so that the replay
// never passes by finding nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// A Unix path in a Win32 build is taken on drive Z:, where Wine maps the
// root, whatever drive the test runs from.
fs::path quellordner() {
    std::string q = BW_SOURCE_DIR;
#ifdef _WIN32
    if (!q.empty() && q[0] == '/') q = "Z:" + q;
#endif
    return fs::path(q);
}

const fs::path REGRESS = quellordner() / "fuzz" / "regress";

const FUZZ_ZIEL* ziel_namens(const std::string& name) {
    for (const FUZZ_ZIEL& z : FUZZ_ZIELE)
        if (name == z.name) return &z;
    return nullptr;
}

TEST(FuzzRegress, KeptInputsComeThrough) {
    std::error_code ec;
    fs::directory_iterator ordner(REGRESS, ec);
    ASSERT_FALSE(ec) << REGRESS.string() << " cannot be listed: " << ec.message();
    size_t gesamt = 0;
    for (const fs::directory_entry& e : ordner) {
        std::string name = e.path().filename().string();
        const FUZZ_ZIEL* z = ziel_namens(name);
        EXPECT_TRUE(e.is_directory() && z) << name << " in fuzz/regress is no folder of a fuzz target";
        if (!z || !e.is_directory()) continue;
        std::vector<fs::path> dateien;
        for (const fs::directory_entry& d : fs::directory_iterator(e.path(), ec))
            if (d.is_regular_file()) dateien.push_back(d.path());
        ASSERT_FALSE(ec) << e.path().string() << ": " << ec.message();
        EXPECT_FALSE(dateien.empty()) << "fuzz/regress/" << name << " keeps no input";
        std::sort(dateien.begin(), dateien.end());
        for (const fs::path& p : dateien) {
            SCOPED_TRACE(name + ": " + p.filename().string());
            std::vector<uint8_t> d = inhalt(p);
            EXPECT_EQ(d.size(), fs::file_size(p)) << "read short";
            size_t vorher = plat_memory_in_use();
            EXPECT_EQ(z->ziel(d.data(), d.size()), 0);
            EXPECT_EQ(plat_memory_in_use(), vorher);
            ++gesamt;
        }
    }
    EXPECT_GT(gesamt, 0u) << "no kept input found under " << REGRESS.string();
    std::printf("%zu kept inputs replayed from %s\n", gesamt, REGRESS.string().c_str());
}

}  // namespace
