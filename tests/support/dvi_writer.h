// A small DVI writer for tests: builds a file command by command, and can
// damage it on purpose (no postamble, bad pointers, truncation).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// TeX's usual values: scaled points, magnification 1000.
const int32_t DVI_NUM = 25400000;
const int32_t DVI_DEN = 473628672;
// One inch in scaled points (72.27 pt of 65536 sp), rounded.
const int32_t DVI_INCH = 4736287;

struct DviFontDef {
    int32_t k;
    uint32_t chk;
    int32_t s, d;
    std::string area, name;
};

// What the postamble and trailer say; the defaults describe the file.
struct DviPostOptions {
    int32_t max_v = 42152920;      // 8.9in, plain TeX's tallest page
    int32_t max_h = 30785863;      // 6.5in
    int32_t max_stack = -1;        // -1: the deepest push nesting written
    int32_t total_pages = -1;      // -1: the pages written
    int32_t last_bop = INT32_MIN;  // INT32_MIN: the last bop written (-1 without pages)
    int32_t post_pointer = INT32_MIN;  // INT32_MIN: the post command's offset
    int32_t num = 0, den = 0, mag = 0;  // 0: those of the preamble
    int padding = -1;              // 223 bytes: -1 gives 4 to 7 (total a multiple of 4)
    bool repeat_fonts = true;      // the font definitions again in the postamble
    uint8_t id = 2;
};

struct DviWriter {
    std::vector<uint8_t> bytes;
    std::vector<DviFontDef> fonts;  // every definition written, in order
    int32_t num = DVI_NUM, den = DVI_DEN, mag = 1000;
    int32_t last_bop = -1;          // offset of the latest bop
    int32_t pages = 0;
    int depth = 0, max_depth = 0;   // push nesting
    // When not INT32_MIN, the next bop writes this back pointer instead.
    int32_t next_back_pointer = INT32_MIN;

    // Raw bytes.
    void byte(uint8_t b);
    void be(uint32_t v, int len);  // big-endian, low `len` bytes
    void raw(const std::vector<uint8_t>& b);
    int32_t offset() const { return (int32_t)bytes.size(); }

    void pre(int32_t num_ = DVI_NUM, int32_t den_ = DVI_DEN, int32_t mag_ = 1000,
             const std::string& comment = " Blattwerk test");
    void bop(int32_t c0);
    void bop(const int32_t c[10]);
    void eop();

    // Characters: codes 0-127 set with one byte, others with the shortest set1-4.
    void set_char(int32_t c);
    void set(int32_t c, int len);  // set1-set4 explicitly
    void put_char(int32_t c, int len = 1);
    void rule(int32_t a, int32_t b, bool set);  // a height, b width
    void nop();

    // Movements: len 1-4 is the parameter width; for w, x, y, z len 0 is w0 etc.
    void right(int32_t d, int len = 4);
    void w(int32_t d, int len = 4);
    void x(int32_t d, int len = 4);
    void down(int32_t d, int len = 4);
    void y(int32_t d, int len = 4);
    void z(int32_t d, int len = 4);
    void push();
    void pop();

    // Font definition (len 0: the shortest fnt_def for k) and selection
    // (fnt_num for 0-63 unless len is given).
    void fnt_def(int32_t k, uint32_t chk, int32_t s, int32_t d, const char* name,
                 int len = 0, const char* area = "");
    void fnt(int32_t k, int len = 0);
    // Special with the shortest xxx for its length (len forces xxx1-4).
    void special(const std::string& text, int len = 0);

    // Postamble, font definitions, post_post and the 223 padding.
    void post(const DviPostOptions& o = DviPostOptions());
    // The file's bytes; without the postamble the file just stops.
    std::vector<uint8_t> finish(bool with_postamble = true);
    std::vector<uint8_t> finish(const DviPostOptions& o);
};

// Writes the bytes to a fresh file of this name in the test folder and
// returns its path (short enough for the 127-character limit).
std::string write_temp_file(const std::vector<uint8_t>& data, const char* name);
// The test folder (created on first use).
std::string temp_dir();

// Damage helpers.
std::vector<uint8_t> truncated(const std::vector<uint8_t>& data, size_t len);
// Offset of the post command, from the trailer (-1 if none is found).
int32_t post_offset(const std::vector<uint8_t>& data);
// Overwrites 4 bytes at `at` with `v`, big-endian.
void poke_long(std::vector<uint8_t>& data, size_t at, int32_t v);

// A ready file: `n` pages numbered first, first+1, ..., each with a rule,
// one font definition (cmr10, number 0) selected on every page.
std::vector<uint8_t> simple_dvi(int n, int32_t first = 1, bool with_postamble = true);
