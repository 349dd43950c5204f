// The document's file cache in both modes, readstr and the stream reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/cache.h"
#include "core/dvi_doc.h"
#include "core/settings.h"
#include "engine/document.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"
#include "tests/support/test_doc.h"

namespace {

std::vector<uint8_t> muster(size_t n) {
    std::vector<uint8_t> d(n);
    for (size_t i = 0; i < n; ++i) d[i] = (uint8_t)(i * 7 + i / 256);
    return d;
}

// A record over the file; with `ganz` the whole file is in its cache.
void vorbereiten(TestDoc& t, const std::vector<uint8_t>& d, bool ganz) {
    t.file(d, "cache.bin");
    if (!ganz) return;
    MHANDLE h = plat_global_alloc((uint32_t)d.size());
    ASSERT_NE(h, 0u);
    std::memcpy(plat_global_lock(h), d.data(), d.size());
    plat_global_unlock(h);
    t.doc->cache_hdl = h;
    t.doc->cache_all = 1;
    t.doc->clen = (int32_t)d.size();
}

TEST(Cache, WholeFileIgnoresTheLengthAndTheFile) {
    TestDoc t;
    std::vector<uint8_t> d = muster(1000);
    vorbereiten(t, d, true);
    std::remove(t.path.c_str());
    for (int32_t start : {0, 1, 500, 999}) {
        fill_cache(t.doc, start, 3);
        ASSERT_NE(t.doc->cache, nullptr);
        EXPECT_EQ(t.doc->cp - t.doc->cache, start);
        EXPECT_EQ(t.doc->fpos, 0);
        EXPECT_EQ(t.doc->cp[0], d[(size_t)start]);
        EXPECT_EQ(t.doc->cache_end - t.doc->cache, 1000);  // the whole file, not 3 bytes
    }
    EXPECT_EQ(plat_captured_count(), 0);
}

TEST(Cache, SinglePageReadsTheRangeAndClosesTheFile) {
    struct Fall {
        int32_t start, laenge, da;
    } faelle[] = {{0, 10, 10}, {100, 200, 200}, {900, 200, 100}, {1000, 5, 0}, {5, 0, 0}, {2000, 10, 0},
                  {0, INT32_MAX, 1000}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.start);
        TestDoc t;
        std::vector<uint8_t> d = muster(1000);
        vorbereiten(t, d, false);
        // A damaged length gets no buffer beyond what the file holds.
        plat_set_memory_budget(plat_memory_in_use() + 1000000);
        fill_cache(t.doc, f.start, f.laenge);
        plat_set_memory_budget(0);
        EXPECT_EQ(plat_captured_count(), 0);
        ASSERT_NE(t.doc->cache, nullptr);
        EXPECT_EQ(t.doc->fh, 0);
        EXPECT_EQ(t.doc->fpos, f.start);
        EXPECT_EQ(t.doc->cp, t.doc->cache);
        // Only what the file holds can be read.
        EXPECT_EQ(t.doc->cache_end - t.doc->cache, f.da);
        for (int32_t i = 0; i < f.da; ++i) ASSERT_EQ(t.doc->cache[i], d[(size_t)(f.start + i)]) << i;
    }
}

TEST(Cache, SinglePageOfAVanishedFileReportsTheChange) {
    TestDoc t;
    vorbereiten(t, muster(100), false);
    std::remove(t.path.c_str());
    fill_cache(t.doc, 10, 20);
    ASSERT_EQ(plat_captured_count(), 1);
    EXPECT_STREQ(plat_captured_box(0)->text, "Datei wurde verändert! Neu Einlesen!");
    ASSERT_NE(t.doc->cache, nullptr);
    EXPECT_EQ(t.doc->cache_end, t.doc->cache);  // nothing to interpret
    EXPECT_EQ(t.doc->fh, 0);
}

TEST(Cache, ReadstrCopiesAndTerminates) {
    TestDoc t;
    std::vector<uint8_t> d = {'a', 'b', 'c', 'd', 'e'};
    vorbereiten(t, d, false);
    fill_cache(t.doc, 0, 5);
    char s[16];
    std::memset(s, 'x', sizeof s);
    readstr(t.doc, 0, s);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(t.doc->cp, t.doc->cache);
    readstr(t.doc, 3, s);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(t.doc->cp - t.doc->cache, 3);
    // Past the end of the bytes: what is there, then zeros; cp stops at the end.
    std::memset(s, 'x', sizeof s);
    readstr(t.doc, 6, s);
    EXPECT_STREQ(s, "de");
    EXPECT_EQ(s[6], 0);
    EXPECT_EQ(t.doc->cp, t.doc->cache_end);
}

TEST(Cache, StreamReaderDeliversEveryByteThenEnds) {
    for (size_t n : {(size_t)1, (size_t)4095, (size_t)4096, (size_t)8192, (size_t)10000}) {
        for (int ganz = 0; ganz <= 1; ++ganz) {
            SCOPED_TRACE(n);
            SCOPED_TRACE(ganz ? "whole-file cache" : "from the file");
            TestDoc t;
            std::vector<uint8_t> d = muster(n);
            vorbereiten(t, d, ganz != 0);
            free_scache();
            sposition = 0;
            uint8_t* p = nullptr;
            if (ganz) {
                fill_cache(t.doc, 0, 0);
                p = t.doc->cache + sposition;
            }
            long yields = plat_yield_count();
            size_t i = 0;
            for (; i < n; ++i) {
                int16_t c = sgetchar(t.doc, &p);
                ASSERT_EQ(c, d[i]) << i;
            }
            EXPECT_EQ(sposition, (int32_t)n);
            EXPECT_EQ(sgetchar(t.doc, &p), -1);
            EXPECT_EQ(sgetchar(t.doc, &p), -1);
            // One yield per 4096-byte refill, none from the cache.
            if (!ganz) {
                EXPECT_EQ(plat_yield_count() - yields, (long)((n + 4095) / 4096 + 2));
            }
            free_scache();  // the record's release closes the file
        }
    }
}

TEST(Cache, StreamReaderStopsOnAbandonAndSgetmultiStoresItsBytes) {
    TestDoc t;
    std::vector<uint8_t> d = muster(5000);
    vorbereiten(t, d, false);
    free_scache();
    sposition = 4094;
    uint8_t* p = nullptr;
    uint8_t ziel[4];
    sgetmulti(t.doc, &p, ziel, 2);
    EXPECT_EQ(ziel[0], d[4094]);
    EXPECT_EQ(ziel[1], d[4095]);
    plat_abandon_after(0);
    sposition = 4990;
    p = scache + sclen;  // used up: the next byte needs a refill
    sgetmulti(t.doc, &p, ziel, 4);
    plat_abandon_after(-1);
    // The abandoned refill gives -1, stored as 255; the bytes after it come
    // from the refilled buffer, still in step with sposition.
    EXPECT_EQ(ziel[0], 255);
    EXPECT_EQ(ziel[1], d[4990]);
    EXPECT_EQ(ziel[3], d[4992]);
    EXPECT_EQ(sposition, 4993);
    free_scache();
}

TEST(Cache, StreamReaderWithoutTheFile) {
    TestDoc t;
    t.record(temp_dir() + "/no-such-file.dvi");
    free_scache();
    sposition = 0;
    uint8_t* p = nullptr;
    EXPECT_EQ(sgetchar(t.doc, &p), -1);
    EXPECT_EQ(t.doc->fh, 0);
    free_scache();
}

}  // namespace
