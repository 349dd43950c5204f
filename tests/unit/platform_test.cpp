// Platform operations: files with the data model's paths, directory
// listing, memory budget and movable blocks, texts, boxes and the yield.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/common/platform_common.h"
#include "platform/platform.h"

namespace {

// In the build tree, never beside the sources.
const char* const TMP = BW_BINARY_DIR "/bw_plat_tmp";

// The result is ignored because the directory is usually left over from an earlier run and the
// call then fails harmlessly. The name goes straight to the system rather than through the
// platform layer, so callers must use "/" as the separator; a backslash would become part of the
// name on POSIX.
void make_dir(const std::string& dir) {
#ifdef _WIN32
    _mkdir(dir.c_str());
#else
    mkdir(dir.c_str(), 0777);
#endif
}

// ASSERT_NE needs a void function and returns from this helper alone. After a failed create the
// calling test goes on, so its later checks may fail too.
void write_file(const std::string& name, const std::string& data) {
    FHANDLE h = plat_create(name.c_str());
    ASSERT_NE(h, INVALID_FHANDLE) << name;
    EXPECT_EQ(plat_write(h, static_cast<int32_t>(data.size()), data.data()),
              static_cast<int32_t>(data.size()));
    EXPECT_EQ(plat_close(h), 1);
}

// One read of at most 512 bytes, so longer contents come back cut off. A failed open gives
// "<missing>", which keeps a missing file apart from an empty one, whose result is "".
std::string read_file(const std::string& name) {
    FHANDLE h = plat_open_read(name.c_str());
    if (h == INVALID_FHANDLE) return "<missing>";
    char buf[512];
    int32_t n = plat_read(h, sizeof buf, buf);
    plat_close(h);
    return std::string(buf, static_cast<size_t>(n));
}

// SetUp makes the directories before each test, but nothing deletes the files afterwards. Tests
// therefore meet the leftovers of other tests and of earlier runs: names expected to be missing
// (none.txt, gone.txt, fehlt.eps, nodir) must not be created by any test here.
class PlatformFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        make_dir(TMP);
        make_dir(std::string(TMP) + "/sub");
    }
    // Joins with a backslash, the data model's separator, so tests using this name also exercise
    // the platform layer's path conversion.
    std::string tmp(const char* name) { return std::string(TMP) + "\\" + name; }
};

TEST_F(PlatformFiles, CreateWriteSeekReadRoundTrip) {
    write_file(tmp("round.bin"), "0123456789");
    FHANDLE h = plat_open_read(tmp("round.bin").c_str());
    ASSERT_NE(h, INVALID_FHANDLE);
    // Zero must not be a valid handle either: plat_seek and plat_close are expected to refuse it
    // just like INVALID_FHANDLE.
    EXPECT_NE(h, 0);

    // The rows depend on their order, since mode 1 counts from where the last read stopped.
    // Reading "456" from 4 leaves the position at 7, so -2 leads to 5; reading "567" leaves 8, and
    // the next row counts from the end again: 10 - 3 = 7.
    struct { int32_t offset; int mode; int32_t pos; const char* next3; } cases[] = {
        {0, 2, 10, ""},   // the end
        {4, 0, 4, "456"},
        {-2, 1, 5, "567"},  // from the position after the read above
        {-3, 2, 7, "789"},
        {-1, 0, -1, ""},  // before the start
    };
    for (const auto& c : cases) {
        int32_t pos = plat_seek(h, c.offset, c.mode);
        EXPECT_EQ(pos, c.pos) << c.offset << "/" << c.mode;
        // After a refused seek there is nothing to read, so next3 has no meaning in that row.
        if (pos < 0) continue;
        char buf[4] = {0};
        int32_t n = plat_read(h, 3, buf);
        // The string is built from the count returned, so a short read at the end of the file
        // compares as "" and not as the zero bytes in buf.
        EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), c.next3) << c.offset << "/" << c.mode;
    }
    char buf[4];
    plat_seek(h, 0, 2);
    EXPECT_EQ(plat_read(h, 4, buf), 0);  // at the end
    EXPECT_EQ(plat_write(h, 2, "xy"), 0);  // opened for reading only
    EXPECT_EQ(plat_close(h), 1);
}

TEST_F(PlatformFiles, CreateTruncatesAndReadWriteKeepsContents) {
    write_file(tmp("trunc.txt"), "long old contents");
    write_file(tmp("trunc.txt"), "new");
    EXPECT_EQ(read_file(tmp("trunc.txt")), "new");

    // Opening for reading and writing must not truncate: the end is still at 3, and four bytes
    // written there turn "new" into "newer!!".
    FHANDLE h = plat_open_rw(tmp("trunc.txt").c_str());
    ASSERT_NE(h, INVALID_FHANDLE);
    EXPECT_EQ(plat_seek(h, 0, 2), 3);
    EXPECT_EQ(plat_write(h, 4, "er!!"), 4);
    plat_close(h);
    EXPECT_EQ(read_file(tmp("trunc.txt")), "newer!!");
}

TEST_F(PlatformFiles, FailuresShowInResultsOnly) {
    EXPECT_EQ(plat_open_read(tmp("none.txt").c_str()), INVALID_FHANDLE);
    EXPECT_EQ(plat_open_rw(tmp("none.txt").c_str()), INVALID_FHANDLE);
    EXPECT_EQ(plat_open_read(TMP), INVALID_FHANDLE);  // a directory is no file
    // Creating a file does not create the directory it should lie in, so the missing parent makes
    // the call fail.
    EXPECT_EQ(plat_create((tmp("nodir") + "\\x.txt").c_str()), INVALID_FHANDLE);
    EXPECT_EQ(plat_seek(INVALID_FHANDLE, 0, 0), -1);
    EXPECT_EQ(plat_seek(0, 0, 0), -1);
    char buf[4];
    EXPECT_EQ(plat_read(INVALID_FHANDLE, 4, buf), 0);
    EXPECT_EQ(plat_write(INVALID_FHANDLE, 4, "abcd"), 0);
    EXPECT_EQ(plat_close(INVALID_FHANDLE), 0);
    EXPECT_EQ(plat_close(0), 0);
    EXPECT_EQ(plat_open_read(""), INVALID_FHANDLE);
    EXPECT_EQ(plat_create(""), INVALID_FHANDLE);
    EXPECT_EQ(plat_open_read(nullptr), INVALID_FHANDLE);
}

TEST_F(PlatformFiles, SeekWithUnknownModeFails) {
    write_file(tmp("mode.bin"), "abc");
    FHANDLE h = plat_open_read(tmp("mode.bin").c_str());
    ASSERT_NE(h, INVALID_FHANDLE);
    // Position 1 makes a wrongly accepted mode visible below: a move to the start would read 'a',
    // a move to the end would read nothing, and only an unmoved position gives 'b'.
    EXPECT_EQ(plat_seek(h, 1, 0), 1);
    for (int mode : {-1, 3, 7}) EXPECT_EQ(plat_seek(h, 0, mode), -1) << mode;
    char c = 0;
    EXPECT_EQ(plat_read(h, 1, &c), 1);  // the position stayed where it was
    EXPECT_EQ(c, 'b');
    // A count of zero or less reads nothing and reports 0, although two bytes of the file are
    // still left.
    EXPECT_EQ(plat_read(h, 0, &c), 0);
    EXPECT_EQ(plat_read(h, -5, &c), 0);
    plat_close(h);
}

// A reader may keep a file open while the protocol or the missing-font
// list of the same name is written, and the other way round.
TEST_F(PlatformFiles, OpenFilesShareAsTheCallersNeed) {
    write_file(tmp("share.txt"), "alt");
    // This reader is opened before the writer and stays at position 0. It must see "neu" while rw
    // is still open, so written bytes have to reach the file before plat_close. Both texts have
    // three letters, so a stale read would give "alt".
    FHANDLE r = plat_open_read(tmp("share.txt").c_str());
    ASSERT_NE(r, INVALID_FHANDLE);
    FHANDLE rw = plat_open_rw(tmp("share.txt").c_str());
    ASSERT_NE(rw, INVALID_FHANDLE);
    EXPECT_EQ(plat_write(rw, 3, "neu"), 3);
    char buf[3];
    EXPECT_EQ(plat_read(r, 3, buf), 3);
    EXPECT_EQ(std::string(buf, 3), "neu");
    plat_close(rw);
    plat_close(r);

    FHANDLE w = plat_create(tmp("share.prt").c_str());
    ASSERT_NE(w, INVALID_FHANDLE);
    EXPECT_EQ(plat_write(w, 5, "Zeile"), 5);
    EXPECT_EQ(read_file(tmp("share.prt")), "Zeile");  // read while still being written
    plat_close(w);
}

TEST_F(PlatformFiles, ExistsOnlyForFiles) {
    write_file(tmp("here.txt"), "x");
    struct { std::string name; int exists; } cases[] = {
        {tmp("here.txt"), 1},
        {std::string(TMP) + "/here.txt", 1},
        {tmp("gone.txt"), 0},
        {TMP, 0},  // a directory
        {tmp("sub"), 0},
        {"A:\\tex\\missing.fnt", 0},  // the default paths name nothing here
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(plat_exists(c.name.c_str()), c.exists) << c.name;
}

// Names longer than the 128 bytes of the old existence test still work.
TEST_F(PlatformFiles, LongNames) {
    // The last component alone has 183 characters, so a fixed 128-byte buffer anywhere on the way
    // would cut it and the file would not be found.
    std::string name = tmp((std::string(180, 'n') + ".pk").c_str());
    write_file(name, "lang");
    EXPECT_EQ(plat_exists(name.c_str()), 1);
    EXPECT_EQ(read_file(name), "lang");
    char full[512];
    ASSERT_EQ(plat_full_path(name.c_str(), full, sizeof full), 1);
    EXPECT_GT(std::strlen(full), 180u);
    EXPECT_EQ(plat_exists(full), 1);
}

// The full path in the data model's form with a drive prefix reaches the
// same file: the prefix is dropped and backslashes are separators.
TEST_F(PlatformFiles, DrivePrefixAndBackslashes) {
    write_file(tmp("drive.txt"), "via drive");
    char full[512];
    ASSERT_EQ(plat_full_path(tmp("drive.txt").c_str(), full, sizeof full), 1);
    std::string dos(full);
    for (char& c : dos)
        if (c == '/') c = '\\';
    // A full path on Win32 already starts with a drive and keeps it. On POSIX it starts with a
    // separator, so "\dir\drive.txt" becomes "Z:\dir\drive.txt". The size is tested first so that
    // dos[1] exists.
    if (dos.size() < 2 || dos[1] != ':') dos = "Z:" + dos;
    EXPECT_EQ(read_file(dos), "via drive") << dos;
    EXPECT_EQ(plat_exists(dos.c_str()), 1) << dos;
    // A buffer that is too small yields an empty string and 0, never the beginning of the path,
    // which could name something else.
    EXPECT_EQ(plat_full_path(tmp("drive.txt").c_str(), full, 5), 0);  // too small
    EXPECT_STREQ(full, "");
    EXPECT_EQ(plat_full_path("", full, sizeof full), 0);
}

// Full paths are absolute, in backslash form, with "." and ".." resolved,
// whichever way the name was written.
TEST_F(PlatformFiles, FullPathResolvesTheName) {
    // The first group is relative to the current directory, the second to the test directory. No
    // test writes an x.cnf, so resolving a name must not depend on the file being there.
    struct { std::string base; std::vector<std::string> same; } groups[] = {
        {"x.cnf", {".\\x.cnf", "sub\\..\\x.cnf", ".\\sub\\.\\..\\x.cnf", "sub/../x.cnf"}},
        {tmp("x.cnf"),
         {std::string(TMP) + "/x.cnf", tmp("sub\\..\\x.cnf"), tmp(".\\sub\\..\\.\\x.cnf"),
          std::string(TMP) + "\\\\x.cnf"}},
    };
    for (const auto& g : groups) {
        char expected[512];
        ASSERT_EQ(plat_full_path(g.base.c_str(), expected, sizeof expected), 1) << g.base;
        std::string e(expected);
        EXPECT_EQ(e.find('/'), std::string::npos) << e;
        // Absolute means either a leading backslash, as on POSIX where there is no drive, or a
        // drive followed by a backslash.
        EXPECT_TRUE(e[0] == '\\' || (e.size() > 2 && e[1] == ':' && e[2] == '\\')) << e;
        EXPECT_EQ(e.substr(e.size() - 6), "\\x.cnf") << e;
        for (const std::string& name : g.same) {
            char full[512];
            ASSERT_EQ(plat_full_path(name.c_str(), full, sizeof full), 1) << name;
            EXPECT_STREQ(full, expected) << name;
        }
    }
    // "\x.cnf" is six characters long, so inserting at length - 6 puts "\sub" just before the last
    // separator: "...\x.cnf" becomes "...\sub\x.cnf". This shows that a directory that is not
    // followed by ".." survives the resolving.
    char a[512], b[512];
    ASSERT_EQ(plat_full_path(tmp("x.cnf").c_str(), a, sizeof a), 1);
    ASSERT_EQ(plat_full_path(tmp("sub\\x.cnf").c_str(), b, sizeof b), 1);
    EXPECT_EQ(std::string(b), std::string(a).insert(std::strlen(a) - 6, "\\sub"));
}

// One file has one identity under every name it goes by; another file,
// a directory and a name of nothing have none of it.
TEST_F(PlatformFiles, IdentityWhateverTheSpelling) {
    write_file(tmp("ident.eps"), "eins");
    write_file(tmp("ident2.eps"), "zwei");
    std::vector<std::string> namen = {tmp("ident.eps"), std::string(TMP) + "/ident.eps", tmp("sub\\..\\ident.eps"),
                                      tmp(".\\ident.eps"), std::string(TMP) + "\\\\ident.eps"};
#ifdef _WIN32
    namen.push_back(tmp("IDENT.EPS"));
    char kurz[MAX_PATH];
    DWORD n = GetShortPathNameA(tmp("ident.eps").c_str(), kurz, sizeof kurz);
    // GetShortPathNameA returns 0 on failure and the size it needs when the buffer is too small,
    // so kurz holds a usable name only when n lies between the two.
    if (n > 0 && n < sizeof kurz) namen.push_back(kurz);
#else
    std::string ziel = std::string(TMP) + "/ident.eps";
    // Links from an earlier run must go first, because link and symlink fail when the name exists
    // and the two spellings would silently drop out of the test. On a file system without links
    // the test simply runs with fewer names.
    std::remove((std::string(TMP) + "/hart.eps").c_str());
    std::remove((std::string(TMP) + "/weich.eps").c_str());
    if (link(ziel.c_str(), (std::string(TMP) + "/hart.eps").c_str()) == 0) namen.push_back(tmp("hart.eps"));
    if (symlink(ziel.c_str(), (std::string(TMP) + "/weich.eps").c_str()) == 0) namen.push_back(tmp("weich.eps"));
#endif
    char erwartet[300];
    ASSERT_EQ(plat_file_identity(namen[0].c_str(), erwartet, sizeof erwartet), 1);
    EXPECT_NE(erwartet[0], 0);
    for (const std::string& name : namen) {
        char k[300];
        ASSERT_EQ(plat_file_identity(name.c_str(), k, sizeof k), 1) << name;
        EXPECT_STREQ(k, erwartet) << name;
    }
    char anders[300];
    ASSERT_EQ(plat_file_identity(tmp("ident2.eps").c_str(), anders, sizeof anders), 1);
    EXPECT_STRNE(anders, erwartet);
    for (const std::string& keine : {tmp("fehlt.eps"), std::string(TMP), std::string()}) {
        // The buffer starts with text so that the check below proves that a failed call empties it
        // instead of leaving an old identity behind.
        char k[300] = "alt";
        EXPECT_EQ(plat_file_identity(keine.c_str(), k, sizeof k), 0) << keine;
        EXPECT_STREQ(k, "") << keine;
    }
    // Three bytes cannot hold the identity. As with full paths, the result is 0 and an empty
    // string, since a shortened identity could match that of another file.
    char klein[3] = "xy";
    EXPECT_EQ(plat_file_identity(namen[0].c_str(), klein, sizeof klein), 0);
    EXPECT_STREQ(klein, "");
}

TEST_F(PlatformFiles, DirectoryListingGivesEveryEntryOnce) {
    write_file(tmp("a.txt"), "a");
    write_file(tmp("b.dvi"), "b");
    std::set<std::string> files, dirs;
    int entries = 0;
    PLAT_DIRENT e;
    // plat_find_first already fills e with the first entry, hence the do-while loops: a plain
    // while on plat_find_next would lose that entry.
    PDIR d = plat_find_first(TMP, &e);
    ASSERT_NE(d, nullptr);
    do {
        entries++;
        (e.is_dir ? dirs : files).insert(e.name);
    } while (plat_find_next(d, &e));
    plat_find_close(d);
    // The sets swallow duplicates while the counter does not, so an entry reported twice makes
    // entries larger than the sum of the two sizes.
    EXPECT_EQ(static_cast<size_t>(entries), files.size() + dirs.size());
    // Checked by membership and not by equality, because the directory also holds whatever other
    // tests have written.
    EXPECT_TRUE(files.count("a.txt") && files.count("b.dvi"));
    EXPECT_TRUE(dirs.count("sub") && dirs.count(".") && dirs.count(".."));
    EXPECT_EQ(plat_find_first((tmp("none")).c_str(), &e), nullptr);
    EXPECT_EQ(plat_find_first(tmp("a.txt").c_str(), &e), nullptr);  // a file is no directory
}

// A trailing separator or the other separator lists the same entries.
TEST_F(PlatformFiles, DirectoryNamesInEveryForm) {
    // The comparison below wants exactly these entries, so no other test may leave a file in sub.
    write_file(tmp("sub\\only.pk"), "x");
    const std::string forms[] = {tmp("sub"), tmp("sub") + "\\", std::string(TMP) + "/sub",
                                 std::string(TMP) + "/sub/"};
    for (const std::string& dir : forms) {
        std::set<std::string> names;
        PLAT_DIRENT e;
        PDIR d = plat_find_first(dir.c_str(), &e);
        ASSERT_NE(d, nullptr) << dir;
        do names.insert(e.name);
        while (plat_find_next(d, &e));
        plat_find_close(d);
        EXPECT_EQ(names, (std::set<std::string>{".", "..", "only.pk"})) << dir;
    }
    // Closing a null listing, as a failed plat_find_first returns, must do nothing.
    plat_find_close(nullptr);

    // No name lists the current directory.
    std::set<std::string> lists[2];
    const char* const here[] = {"", "."};
    for (int i = 0; i < 2; i++) {
        PLAT_DIRENT e;
        PDIR d = plat_find_first(here[i], &e);
        ASSERT_NE(d, nullptr) << here[i];
        do lists[i].insert(e.name);
        while (plat_find_next(d, &e));
        plat_find_close(d);
    }
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_TRUE(lists[0].count(".."));
}

// Memory.

class PlatformMemory : public ::testing::Test {
  protected:
    // The budget is global, and 0 switches it off. Resetting it here also covers tests that an
    // ASSERT ends early; otherwise allocations in later tests would fail.
    void TearDown() override { plat_set_memory_budget(0); }
};

TEST_F(PlatformMemory, HeapIsZeroFilledAndCounted) {
    // Other blocks may already be in use, so the tests compare against this starting value. The
    // count grows by the 64 bytes requested, without any administrative overhead.
    size_t before = plat_memory_in_use();
    unsigned char* p = static_cast<unsigned char*>(plat_alloc(64));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; i++) EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(plat_memory_in_use(), before + 64);
    plat_free(p);
    EXPECT_EQ(plat_memory_in_use(), before);
    plat_free(nullptr);
}

TEST_F(PlatformMemory, BudgetMakesAllocationsFail) {
    size_t base = plat_memory_in_use();
    plat_set_memory_budget(base + 1024);
    // The argument is no upper limit for the answer: asked about 100 bytes, the report gives the
    // whole 1024 the budget has left.
    EXPECT_EQ(plat_largest_free(100), 1024u);

    void* a = plat_alloc(512);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(plat_largest_free(100), 512u);
    // One byte more than the 512 that remain. The refused requests must not be charged, or the
    // 256-byte block below would no longer fit.
    EXPECT_EQ(plat_alloc(513), nullptr);
    EXPECT_EQ(plat_global_alloc(528), 0u);  // global blocks share the budget
    MHANDLE g = plat_global_alloc(256);
    ASSERT_NE(g, 0u);
    EXPECT_LE(plat_largest_free(100), 256u);
    EXPECT_EQ(plat_alloc(300), nullptr);

    plat_global_free(g);
    plat_free(a);
    EXPECT_EQ(plat_memory_in_use(), base);
    EXPECT_EQ(plat_largest_free(100), 1024u);

    plat_set_memory_budget(0);
    EXPECT_GE(plat_largest_free(64000), 64000u);
#ifndef _WIN32
    EXPECT_GE(plat_largest_free(0xFFFFFFF0u), 0xFFFFFFF0u);
#endif
}

// The report of the largest free block is a block one can really have.
TEST_F(PlatformMemory, LargestFreeBlockCanBeAllocated) {
    size_t base = plat_memory_in_use();
    plat_set_memory_budget(base + 3000);
    void* a = plat_alloc(1000);
    ASSERT_NE(a, nullptr);
    uint32_t left = plat_largest_free(64000);
    // 3000 - 1000 = 2000, less than the 64000 asked about. The global block then takes exactly
    // this amount, which leaves 0, so even a single byte is refused.
    EXPECT_EQ(left, 2000u);
    MHANDLE g = plat_global_alloc(left);
    ASSERT_NE(g, 0u);
    EXPECT_EQ(plat_largest_free(64000), 0u);
    EXPECT_EQ(plat_global_alloc(1), 0u);
    EXPECT_EQ(plat_alloc(1), nullptr);
    plat_global_free(g);
    plat_free(a);
    EXPECT_EQ(plat_memory_in_use(), base);

    // Without a budget the system's own report holds for a block of 16 MB.
    plat_set_memory_budget(0);
    const uint32_t big = 16u << 20;
    EXPECT_GE(plat_largest_free(big), big);
    g = plat_global_alloc(big);
    ASSERT_NE(g, 0u);
    unsigned char* p = static_cast<unsigned char*>(plat_global_lock(g));
    ASSERT_NE(p, nullptr);
    // Samples the first, middle and last byte instead of walking through 16 MB; the OR is 0 only
    // if all three are.
    EXPECT_EQ(p[0] | p[big / 2] | p[big - 1], 0);
    plat_global_unlock(g);
    plat_global_free(g);
    EXPECT_EQ(plat_memory_in_use(), base);
}

TEST_F(PlatformMemory, HugeRequestFailsCleanly) {
    // Adding any bookkeeping size to such a request would wrap around: the largest size_t plus 16
    // is 15, and a tiny block would pass for a huge one. The second request, 8 bytes smaller,
    // wraps with that addend as well.
    EXPECT_EQ(plat_alloc(static_cast<size_t>(-1)), nullptr);
    EXPECT_EQ(plat_alloc(static_cast<size_t>(-1) - 8), nullptr);
}

TEST_F(PlatformMemory, GlobalBlockLockAndHandle) {
    MHANDLE h = plat_global_alloc(4096);
    ASSERT_NE(h, 0u);
    unsigned char* p = static_cast<unsigned char*>(plat_global_lock(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 4096; i++) ASSERT_EQ(p[i], 0) << i;
    p[4095] = 0xAB;
    EXPECT_EQ(plat_global_handle(p), h);
    EXPECT_EQ(plat_global_lock(h), p);  // a second lock, same address
    plat_global_unlock(h);
    // Locks nest: after two locks and one unlock the block is still locked, and this is the third
    // lock. The two unlocks that follow balance the count before the block is freed. The byte
    // written through p must still be there.
    EXPECT_EQ(static_cast<unsigned char*>(plat_global_lock(h))[4095], 0xAB);
    plat_global_unlock(h);
    plat_global_unlock(h);
    plat_global_free(h);
    EXPECT_EQ(plat_global_lock(0), nullptr);
    EXPECT_EQ(plat_global_handle(nullptr), 0u);
    plat_global_free(0);
}

// Texts and boxes.

TEST(PlatformTexts, LoadStringByNumber) {
    char buf[256];
    struct { int nr; const char* text; } cases[] = {
        {3214, "Zuwenig Speicher"},
        {3233, "Die Höhe wurde überschritten!"},
        {3238, "Unbekannte Maßeinheit wird durch Inch ersetzt!"},
        {3207, ""},  // no text
        {0, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        // Filling the buffer first shows that a number without a text still writes an empty string
        // rather than leaving the buffer alone.
        std::memset(buf, 'x', sizeof buf);
        int n = plat_load_string(c.nr, buf, sizeof buf);
        EXPECT_STREQ(buf, c.text) << c.nr;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.text))) << c.nr;
    }
    // The size includes the terminator: 5 leaves room for "Zuwe" and returns 4, and 1 leaves room
    // for the terminator only and returns 0.
    EXPECT_EQ(plat_load_string(3214, buf, 5), 4);
    EXPECT_STREQ(buf, "Zuwe");
    buf[0] = 'x';
    EXPECT_EQ(plat_load_string(3214, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(plat_load_string(3214, buf, 0), 0);
    EXPECT_EQ(plat_load_string(3214, nullptr, 10), 0);
    EXPECT_EQ(plat_load_string(70000, buf, sizeof buf), 0);  // beyond the resource numbers
    EXPECT_STREQ(buf, "");
}

// Every text the program has comes out of the string table as compiled
// into the core (on Win32: the resource agrees with the list).
TEST(PlatformTexts, StringTableMatchesList) {
    // Counts the texts found, because two empty tables would agree on every number and let the
    // loop pass.
    int found = 0;
    for (int nr = 2100; nr < 3300; nr++) {
        char buf[256];
        int n = plat_load_string(nr, buf, sizeof buf);
        const char* expected = string_table_text(nr);
        EXPECT_STREQ(buf, expected != nullptr ? expected : "") << nr;
        if (n > 0) found++;
    }
    EXPECT_GT(found, 0);
}

TEST(PlatformBoxes, CaptureRecordsAndAnswers) {
    // An answer of 0 means the default button, which for questions is part of the kind. A set
    // answer overrides that default, but a warning has just one button and returns ANSWER_OK even
    // when ANSWER_NO is set.
    struct { int kind; int answer; int expected; } cases[] = {
        {BOX_WARNING, 0, ANSWER_OK},
        {BOX_WARNING, ANSWER_NO, ANSWER_OK},
        {BOX_QUESTION_YES, 0, ANSWER_YES},
        {BOX_QUESTION_NO, 0, ANSWER_NO},
        {BOX_QUESTION_YES, ANSWER_NO, ANSWER_NO},
        {BOX_QUESTION_NO, ANSWER_YES, ANSWER_YES},
    };
    for (const auto& c : cases) {
        plat_capture_boxes(1, c.answer);
        plat_clear_captured();
        EXPECT_EQ(plat_message_box("Frage?", c.kind), c.expected) << c.kind << "/" << c.answer;
        ASSERT_EQ(plat_captured_count(), 1);
        EXPECT_STREQ(plat_captured_box(0)->text, "Frage?");
        EXPECT_EQ(plat_captured_box(0)->kind, c.kind);
        EXPECT_EQ(plat_captured_box(1), nullptr);
    }
    // Capturing is global state. Left on, it would swallow the boxes of later tests, and a record
    // left full would spoil their counts.
    plat_capture_boxes(0, 0);
    plat_clear_captured();
}

// Without anyone to answer (native build: standard error; Win32 without a
// desktop, where no box can be shown) every box gets its default button.
#ifdef _WIN32
TEST(PlatformBoxes, WithoutDesktopTheDefaultAnswers) {
    // Creating an invisible window is the probe: it fails where there is no desktop. If it
    // succeeds, a real message box would block the run, so the test is skipped.
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    if (probe != nullptr) {
        DestroyWindow(probe);
        GTEST_SKIP() << "a desktop is there: a box would wait for a user";
    }
    plat_capture_boxes(0, 0);
    struct { int kind; int expected; } cases[] = {
        {BOX_WARNING, ANSWER_OK}, {BOX_QUESTION_YES, ANSWER_YES}, {BOX_QUESTION_NO, ANSWER_NO}};
    for (const auto& c : cases)
        EXPECT_EQ(plat_message_box("Kann Datei nicht öffnen!", c.kind), c.expected) << c.kind;
    EXPECT_EQ(plat_captured_count(), 0);
}
#else
TEST(PlatformBoxes, WithoutCaptureTheDefaultAnswers) {
    plat_capture_boxes(0, 0);
    struct { int kind; int expected; } cases[] = {
        {BOX_WARNING, ANSWER_OK}, {BOX_QUESTION_YES, ANSWER_YES}, {BOX_QUESTION_NO, ANSWER_NO}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(plat_message_box("Kann Datei nicht öffnen!", c.kind), c.expected) << c.kind;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Blattwerk: Kann Datei nicht öffnen!\n");
    }
    // Boxes that are not captured are not recorded either. The count can be 0 here because the
    // capturing tests clear the record when they finish.
    EXPECT_EQ(plat_captured_count(), 0);
}
#endif

// More boxes than the record holds: the answers go on, the first ones stay.
TEST(PlatformBoxes, CaptureKeepsTheFirstBoxesWhenFull) {
    plat_capture_boxes(1, ANSWER_YES);
    plat_clear_captured();
    for (int i = 0; i < 300; i++) {
        char text[16];
        std::snprintf(text, sizeof text, "Box %d", i);
        EXPECT_EQ(plat_message_box(text, BOX_QUESTION_NO), ANSWER_YES);
    }
    ASSERT_GT(plat_captured_count(), 0);
    // Fewer than 300 entries proves that the record really filled up; its exact capacity is left
    // open.
    EXPECT_LT(plat_captured_count(), 300);
    EXPECT_STREQ(plat_captured_box(0)->text, "Box 0");
    EXPECT_EQ(plat_captured_box(plat_captured_count()), nullptr);
    std::string longer(400, 'x');
    // The record is full at this point, so without clearing it the long text would not be stored
    // and box 0 would still be "Box 0".
    plat_clear_captured();
    plat_message_box(longer.c_str(), BOX_WARNING);
    EXPECT_EQ(std::strlen(plat_captured_box(0)->text), sizeof(PLAT_BOX::text) - 1);
    plat_capture_boxes(0, 0);
    plat_clear_captured();
}

TEST(PlatformStatus, InfoTextIsRemembered) {
    plat_set_info_text("Lese Seite 12");
    EXPECT_STREQ(plat_info_text(), "Lese Seite 12");
    plat_set_info_text(nullptr);
    EXPECT_STREQ(plat_info_text(), "");
}

TEST(PlatformStatus, YieldCountsAndAbandons) {
    // Two yields return 0, and from the third on the result is non-zero and stays so. Setting the
    // limit also restarts the count, which is why it reads 5 after the loop and 1 after the last
    // yield; -1 means no limit.
    plat_abandon_after(2);
    int results[5];
    for (int& r : results) r = plat_yield();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_NE(results[2], 0);
    EXPECT_NE(results[4], 0);
    EXPECT_EQ(plat_yield_count(), 5);
    plat_abandon_after(-1);
    EXPECT_EQ(plat_yield(), 0);
    EXPECT_EQ(plat_yield_count(), 1);
}

#ifdef _WIN32
// The yield takes at most one message from the queue per call (and looks
// at the queue only every few milliseconds: each call here comes after a
// pause long enough for a look), and a quit request stays for the main
// loop, which must still end the program afterwards.
TEST(PlatformStatus, YieldTakesOneMessageAndKeepsTheQuit) {
    auto nach_pause = [] {
        Sleep(30);
        return plat_yield();
    };
    MSG msg;
    // Empties the queue so that only the messages posted below are counted. PeekMessageA also
    // gives the thread a message queue, without which PostThreadMessageA would fail.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DWORD self = GetCurrentThreadId();
    ASSERT_TRUE(PostThreadMessageA(self, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostThreadMessageA(self, WM_USER + 2, 0, 0));
    EXPECT_EQ(nach_pause(), 0);
    // PM_NOREMOVE looks without taking, so the second message is still there for the next yield to
    // remove.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(nach_pause(), 0);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));

    PostQuitMessage(7);
    // A quit request does not count as abandoning, so the yield returns 0, and repeated yields
    // must neither lose the request nor change its exit code 7. The final PM_REMOVE takes it out
    // so that it cannot reach later tests.
    for (int i = 0; i < 3; i++) EXPECT_EQ(nach_pause(), 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}
#endif

TEST(PlatformStatus, CursorReturnsPrevious) {
    // The cursor set before this test is unknown, so it is kept for restoring and not checked; the
    // second call is the one that proves the previous value is returned.
    int old = plat_set_cursor(32514);
    EXPECT_EQ(plat_set_cursor(32512), 32514);
    plat_set_cursor(old);
}

}  // namespace
