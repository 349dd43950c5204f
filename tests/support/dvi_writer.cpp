/*
 * Builds DVI data in memory, one command per call, and keeps just enough state to write a
 * postamble that agrees with it. The commands append to a single buffer through byte and be, so
 * the buffer's size is also the current file offset. bop, push and fnt_def record the latest page,
 * the deepest nesting and the fonts; post reads these back and so has to come after them. Opcodes
 * and operands are written as given, which lets a test produce damaged files, and the free
 * functions at the end cut, patch or store finished bytes.
 */
#include "tests/support/dvi_writer.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define BW_GETPID _getpid
#else
#include <unistd.h>
#define BW_GETPID getpid
#endif

namespace {

// Bytes needed for an unsigned value.
int unsigned_len(uint32_t v) {
    // 255 takes one byte and 256 takes two. A negative number cast to uint32_t has its top bit set
    // and so takes four.
    if (v < 0x100u) return 1;
    if (v < 0x10000u) return 2;
    if (v < 0x1000000u) return 3;
    return 4;
}

}  // namespace

void DviWriter::byte(uint8_t b) { bytes.push_back(b); }

// The low len bytes go out highest first: 0x1234 gives 12 34 with len 2 and just 34 with len 1.
// Negative operands arrive cast to uint32_t, so these bytes are their two's complement form.
void DviWriter::be(uint32_t v, int len) {
    for (int i = len - 1; i >= 0; --i) byte((uint8_t)(v >> (8 * i)));
}

void DviWriter::raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }

// pre 247 i[1] num[4] den[4] mag[4] k[1] x[k]
void DviWriter::pre(int32_t num_, int32_t den_, int32_t mag_, const std::string& comment) {
    // Kept so that post can repeat the same three values unless its options replace them.
    num = num_;
    den = den_;
    mag = mag_;
    byte(247);
    byte(2);
    be((uint32_t)num, 4);
    be((uint32_t)den, 4);
    be((uint32_t)mag, 4);
    // The length field is a single byte, so count and text agree only up to 255 characters.
    byte((uint8_t)comment.size());
    for (char c : comment) byte((uint8_t)c);
}

void DviWriter::bop(int32_t c0) {
    int32_t c[10] = {c0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    bop(c);
}

// bop 139 c0[4] ... c9[4] p[4]
void DviWriter::bop(const int32_t c[10]) {
    // Taken before the opcode is written, because back pointers address the bop byte itself.
    int32_t here = offset();
    byte(139);
    for (int i = 0; i < 10; ++i) be((uint32_t)c[i], 4);
    // The override holds for one page and is cleared at once. last_bop still receives the true
    // offset below, so the chain is correct again from the next page on. Without an override the
    // first page points to -1.
    int32_t back = next_back_pointer != INT32_MIN ? next_back_pointer : last_bop;
    next_back_pointer = INT32_MIN;
    be((uint32_t)back, 4);
    last_bop = here;
    ++pages;
    // Nesting starts anew on each page, while max_depth stays, since the postamble gives the
    // maximum over all pages.
    depth = 0;
}

void DviWriter::eop() { byte(140); }

void DviWriter::set_char(int32_t c) {
    // Code 65 is its own opcode, 200 becomes 128 200, and 256 needs set2. A negative code takes
    // the second branch and is written as set4.
    if (c >= 0 && c < 128)
        byte((uint8_t)c);
    else
        set(c, unsigned_len((uint32_t)c));
}

// set1..set4 128-131 c[len]
void DviWriter::set(int32_t c, int len) {
    byte((uint8_t)(127 + len));
    be((uint32_t)c, len);
}

// put1..put4 133-136 c[len]
void DviWriter::put_char(int32_t c, int len) {
    byte((uint8_t)(132 + len));
    be((uint32_t)c, len);
}

// set_rule 132 / put_rule 137 a[4] b[4]
void DviWriter::rule(int32_t a, int32_t b, bool set_) {
    byte(set_ ? 132 : 137);
    be((uint32_t)a, 4);
    be((uint32_t)b, 4);
}

void DviWriter::nop() { byte(138); }

// right1..4 143-146, w0 147 w1..4 148-151, x0 152 ..., down1..4 157-160,
// y0 161 ..., z0 166 ...
void DviWriter::right(int32_t d, int len) {
    byte((uint8_t)(142 + len));
    be((uint32_t)d, len);
}
void DviWriter::w(int32_t d, int len) {
    // With len 0 only the opcode is written, which moves by the current w again, and d is ignored.
    // x, y and z do the same from their own base opcodes.
    byte((uint8_t)(147 + len));
    if (len) be((uint32_t)d, len);
}
void DviWriter::x(int32_t d, int len) {
    byte((uint8_t)(152 + len));
    if (len) be((uint32_t)d, len);
}
void DviWriter::down(int32_t d, int len) {
    byte((uint8_t)(156 + len));
    be((uint32_t)d, len);
}
void DviWriter::y(int32_t d, int len) {
    byte((uint8_t)(161 + len));
    if (len) be((uint32_t)d, len);
}
void DviWriter::z(int32_t d, int len) {
    byte((uint8_t)(166 + len));
    if (len) be((uint32_t)d, len);
}

void DviWriter::push() {
    byte(141);
    if (++depth > max_depth) max_depth = depth;
}

void DviWriter::pop() {
    byte(142);
    // A surplus pop is still written, but the count stops at 0 so that later pushes on the page
    // are not counted too low.
    if (depth > 0) --depth;
}

// fnt_def1..4 243-246 k[len] c[4] s[4] d[4] a[1] l[1] n[a+l]
void DviWriter::fnt_def(int32_t k, uint32_t chk, int32_t s, int32_t d, const char* name, int len,
                        const char* area) {
    if (len == 0) len = unsigned_len((uint32_t)k);
    std::string a = area, n = name;
    byte((uint8_t)(242 + len));
    be((uint32_t)k, len);
    be(chk, 4);
    be((uint32_t)s, 4);
    be((uint32_t)d, 4);
    byte((uint8_t)a.size());
    byte((uint8_t)n.size());
    for (char c : a) byte((uint8_t)c);
    for (char c : n) byte((uint8_t)c);
    // Only the first definition of a number is recorded. The repeats that post writes also come
    // through here and leave the list as it was.
    for (const DviFontDef& f : fonts)
        if (f.k == k) return;
    fonts.push_back(DviFontDef{k, chk, s, d, a, n});
}

// fnt_num_0..63 171-234, fnt1..4 235-238 k[len]
void DviWriter::fnt(int32_t k, int len) {
    // Font 5 is the single byte 176 and font 64 becomes 235 64. An explicit len of 1 writes font 5
    // as 235 5.
    if (len == 0 && k >= 0 && k < 64) {
        byte((uint8_t)(171 + k));
        return;
    }
    if (len == 0) len = unsigned_len((uint32_t)k);
    byte((uint8_t)(234 + len));
    be((uint32_t)k, len);
}

// xxx1..4 239-242 k[len] x[k]
void DviWriter::special(const std::string& text, int len) {
    // An empty text still gets a one-byte length, 0.
    if (len == 0) len = unsigned_len((uint32_t)text.size());
    byte((uint8_t)(238 + len));
    be((uint32_t)text.size(), len);
    for (char c : text) byte((uint8_t)c);
}

// post 248 p[4] num[4] den[4] mag[4] l[4] u[4] s[2] t[2], font definitions,
// post_post 249 q[4] i[1] 223...
void DviWriter::post(const DviPostOptions& o) {
    // post_post has to point back to this offset, which is lost once more bytes follow.
    int32_t here = offset();
    byte(248);
    // INT32_MIN means "not set" because -1 is a valid pointer for a file without pages.
    int32_t lb = o.last_bop != INT32_MIN ? o.last_bop : last_bop;
    be((uint32_t)lb, 4);
    be((uint32_t)(o.num ? o.num : num), 4);
    be((uint32_t)(o.den ? o.den : den), 4);
    be((uint32_t)(o.mag ? o.mag : mag), 4);
    be((uint32_t)o.max_v, 4);
    be((uint32_t)o.max_h, 4);
    be((uint32_t)(o.max_stack >= 0 ? o.max_stack : max_depth), 2);
    be((uint32_t)(o.total_pages >= 0 ? o.total_pages : pages), 2);
    if (o.repeat_fonts) {
        // The loop runs over a copy because fnt_def may append to fonts.
        std::vector<DviFontDef> defs = fonts;
        for (const DviFontDef& f : defs) fnt_def(f.k, f.chk, f.s, f.d, f.name.c_str(), 0, f.area.c_str());
    }
    byte(249);
    be((uint32_t)(o.post_pointer != INT32_MIN ? o.post_pointer : here), 4);
    byte(o.id);
    int pad = o.padding;
    if (pad < 0) {
        // At least four bytes, then on to a multiple of 4: from 101 bytes, four make 105 and three
        // more make 108, so pad is 7.
        pad = 4;
        while ((bytes.size() + pad) % 4 != 0) ++pad;
    }
    for (int i = 0; i < pad; ++i) byte(223);
}

std::vector<uint8_t> DviWriter::finish(bool with_postamble) {
    // post appends to the buffer, so each finish with a postamble adds another one; call it once
    // per writer.
    if (with_postamble) post();
    return bytes;
}

std::vector<uint8_t> DviWriter::finish(const DviPostOptions& o) {
    post(o);
    return bytes;
}

std::string temp_dir() {
    static std::string dir;
    if (dir.empty()) {
        std::error_code ec;
        std::filesystem::path base;
#ifdef _WIN32
        base = std::filesystem::temp_directory_path(ec);
#else
        base = "/tmp";
#endif
        // The process number keeps test programs that run at the same time out of each other's
        // files.
        std::filesystem::path p = base / ("bwt" + std::to_string((long)BW_GETPID()));
        std::filesystem::create_directories(p, ec);
        dir = p.string();
    }
    return dir;
}

std::string write_temp_file(const std::vector<uint8_t>& data, const char* name) {
    std::string path = (std::filesystem::path(temp_dir()) / name).string();
    // An existing file of this name is replaced. The path is returned even if the file cannot be
    // opened.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    return path;
}

std::vector<uint8_t> truncated(const std::vector<uint8_t>& data, size_t len) {
    if (len >= data.size()) return data;
    return std::vector<uint8_t>(data.begin(), data.begin() + (std::ptrdiff_t)len);
}

int32_t post_offset(const std::vector<uint8_t>& data) {
    size_t pos = data.size();
    while (pos > 0 && data[pos - 1] == 223) --pos;
    if (pos < 6) return -1;
    // Before the 223 bytes stand the four pointer bytes and the id byte, so the pointer starts
    // five bytes back. The sixth byte required above is the post_post opcode, whose value is not
    // checked.
    size_t q = pos - 5;
    return (int32_t)(((uint32_t)data[q] << 24) | ((uint32_t)data[q + 1] << 16) | ((uint32_t)data[q + 2] << 8) |
                     (uint32_t)data[q + 3]);
}

void poke_long(std::vector<uint8_t>& data, size_t at, int32_t v) {
    uint32_t u = (uint32_t)v;
    // The data never grows: with at two bytes before the end, only the upper two bytes of v are
    // stored.
    for (int i = 0; i < 4 && at + i < data.size(); ++i) data[at + i] = (uint8_t)(u >> (24 - 8 * i));
}

std::vector<uint8_t> simple_dvi(int n, int32_t first, bool with_postamble) {
    DviWriter w;
    w.pre();
    for (int i = 0; i < n; ++i) {
        w.bop(first + i);
        // Defined once, on the first page; later pages only select it. The size 655360 is 10 pt of
        // 65536 sp.
        if (i == 0) w.fnt_def(0, 0, 655360, 655360, "cmr10");
        w.fnt(0);
        w.push();
        w.down(DVI_INCH / 2);
        w.rule(65536, DVI_INCH, true);
        w.pop();
        w.eop();
    }
    return w.finish(with_postamble);
}
