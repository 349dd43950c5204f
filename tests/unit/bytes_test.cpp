// Big-endian number readers, sign extensions, max and min.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/bytes.h"

namespace {

// Word 1 2 must give 1 * 256 + 2 = 258. One-, two- and three-byte values come back unsigned, so
// 255 254 is 65534; four bytes fill the int32_t, and its top bit makes the number negative.
TEST(Bytes, ReadersTakeBigEndianBytesAndAdvance) {
    struct Fall {
        const char* name;
        // Several rows hold one byte more than the reader takes, so reading too far would show up
        // in the advance.
        std::vector<uint8_t> bytes;
        int32_t (*reader)(uint8_t**);
        int32_t expected;
        int advance;
    } faelle[] = {
        {"byte 0", {0}, get_byte, 0, 1},
        {"byte 255", {255, 1}, get_byte, 255, 1},
        {"word 255 254", {255, 254}, get_word, 65534, 2},
        {"word 1 2", {1, 2, 3}, get_word, 258, 2},
        {"24bit max", {255, 255, 255}, get_24bit, 16777215, 3},
        {"24bit 1 2 3", {1, 2, 3, 4}, get_24bit, 66051, 3},
        {"long 128 0 0 0", {128, 0, 0, 0}, get_long, INT32_MIN, 4},
        {"long all ones", {255, 255, 255, 255}, get_long, -1, 4},
        {"long 127 255 255 255", {127, 255, 255, 255}, get_long, INT32_MAX, 4},
        {"long 1 2 3 4", {1, 2, 3, 4, 5}, get_long, 16909060, 4},
    };
    for (auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh pointer for each row, since the reader moves it through its address.
        uint8_t* p = f.bytes.data();
        EXPECT_EQ(f.reader(&p), f.expected);
        EXPECT_EQ(p - f.bytes.data(), f.advance);
    }
}

// The inputs lie on both sides of each width's sign bit: 127 stays, 128 becomes 128 - 256 = -128.
TEST(Bytes, SignExtensions) {
    struct Fall {
        int32_t (*ext)(int32_t);
        int32_t in, out;
    } faelle[] = {
        {ext_byte, 128, -128}, {ext_byte, 127, 127}, {ext_byte, 255, -1}, {ext_byte, 0, 0},
        {ext_word, 65534, -2}, {ext_word, 32767, 32767}, {ext_word, 32768, -32768},
        {ext_24bit, 16777215, -1}, {ext_24bit, 8388607, 8388607}, {ext_24bit, 8388608, -8388608},
    };
    for (auto& f : faelle) EXPECT_EQ(f.ext(f.in), f.out) << f.in;
}

TEST(Bytes, SignedParametersOfEveryWidth) {
    // Read in order without gaps: FF, FF FE, FF FF FD, 80 00 00 00, so 1 + 2 + 3 + 4 bytes use up
    // all ten.
    std::vector<uint8_t> b = {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0x80, 0x00, 0x00, 0x00};
    uint8_t* p = b.data();
    EXPECT_EQ(ext_byte(get_byte(&p)), -1);
    EXPECT_EQ(ext_word(get_word(&p)), -2);
    EXPECT_EQ(ext_24bit(get_24bit(&p)), -3);
    EXPECT_EQ(get_long(&p), INT32_MIN);
    EXPECT_EQ(p, b.data() + b.size());
}

TEST(Bytes, MaxAndMin) {
    struct Fall {
        // The last row holds the two extremes, whose difference does not fit in int32_t; a
        // comparison by subtraction would fail there.
        int32_t i, j, mx, mn;
    } faelle[] = {{3, 3, 3, 3}, {-1, 2, 2, -1}, {2, -1, 2, -1}, {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}};
    for (auto& f : faelle) {
        EXPECT_EQ(max(f.i, f.j), f.mx) << f.i << " " << f.j;
        EXPECT_EQ(min(f.i, f.j), f.mn) << f.i << " " << f.j;
    }
}

}  // namespace
