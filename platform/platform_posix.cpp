// Platform operations on POSIX systems: the native build of the core, the
// tools and the tests. Paths come in the data model's form and are mapped
// here: "\" becomes "/", a drive prefix "X:" is dropped.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/platform_common.h"
#include "platform/platform.h"

namespace {

std::string native_path(const char* name) {
    if (name == nullptr) return std::string();
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') name += 2;
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// A handle is the descriptor plus one, so that 0 is never a valid handle.
FHANDLE to_handle(int fd) { return fd < 0 ? INVALID_FHANDLE : static_cast<FHANDLE>(fd) + 1; }

int to_fd(FHANDLE h) { return h <= 0 ? -1 : static_cast<int>(h - 1); }

// Directories are not files here, as for CreateFileA.
FHANDLE open_file(const char* name, int flags) {
    std::string path = native_path(name);
    if (path.empty()) return INVALID_FHANDLE;
    int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return INVALID_FHANDLE;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return INVALID_FHANDLE;
    }
    return to_handle(fd);
}

}  // namespace

FHANDLE plat_open_read(const char* name) { return open_file(name, O_RDONLY); }

FHANDLE plat_open_rw(const char* name) { return open_file(name, O_RDWR); }

FHANDLE plat_create(const char* name) { return open_file(name, O_WRONLY | O_CREAT | O_TRUNC); }

int32_t plat_seek(FHANDLE h, int32_t offset, int mode) {
    int whence = mode == 1 ? SEEK_CUR : mode == 2 ? SEEK_END : SEEK_SET;
    int fd = to_fd(h);
    if (fd < 0 || mode < 0 || mode > 2) return -1;
    off_t pos = lseek(fd, offset, whence);
    if (pos < 0 || pos > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(pos);
}

int32_t plat_read(FHANDLE h, int32_t count, void* buf) {
    int fd = to_fd(h);
    if (fd < 0 || count <= 0 || buf == nullptr) return 0;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = read(fd, static_cast<char*>(buf) + done, static_cast<size_t>(count - done));
        if (n <= 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t plat_read_at(FHANDLE h, int32_t offset, int32_t count, void* buf) {
    int fd = to_fd(h);
    if (fd < 0 || offset < 0) return -1;
    if (count <= 0 || buf == nullptr) return 0;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, static_cast<char*>(buf) + done, static_cast<size_t>(count - done),
                          static_cast<off_t>(offset) + done);
        if (n <= 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t plat_write(FHANDLE h, int32_t count, const void* buf) {
    int fd = to_fd(h);
    if (fd < 0 || count <= 0 || buf == nullptr) return 0;
    int32_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, static_cast<const char*>(buf) + done, static_cast<size_t>(count - done));
        if (n <= 0) break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int plat_close(FHANDLE h) {
    int fd = to_fd(h);
    return fd >= 0 && close(fd) == 0 ? 1 : 0;
}

int plat_exists(const char* name) {
    std::string path = native_path(name);
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int plat_file_stamp(const char* name, PLAT_STEMPEL* st) {
    st->groesse = st->zeit = 0;
    std::string path = native_path(name);
    struct stat s;
    if (path.empty() || stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    st->groesse = (int64_t)s.st_size;
    st->zeit = (int64_t)s.st_mtim.tv_sec * 1000000000 + s.st_mtim.tv_nsec;
    return 1;
}

int plat_file_identity(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    std::string path = native_path(name);
    struct stat s;
    if (path.empty() || stat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return 0;
    int n = std::snprintf(out, (size_t)size, "%llu:%llu", (unsigned long long)s.st_dev, (unsigned long long)s.st_ino);
    if (n < 0 || n >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// As GetFullPathNameA: relative to the current directory, "." and ".."
// resolved by the name alone, and the result in the data model's form
// (backslashes; no drive, as there are none here).
int plat_native_name(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    std::string path = native_path(name);
    if (path.size() >= (size_t)size) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

int plat_full_path(const char* name, char* out, int size) {
    std::string path = native_path(name);
    if (path.empty() || out == nullptr || size <= 0) return 0;
    if (path[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr) return 0;
        path = std::string(cwd) + "/" + path;
    }
    std::string full;
    size_t i = 0;
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(i, end - i);
        if (part == "..") {
            size_t cut = full.rfind('\\');
            full.erase(cut == std::string::npos ? 0 : cut);
        } else if (!part.empty() && part != ".") {
            full += '\\';
            full += part;
        }
        i = end + 1;
    }
    if (full.empty() || path.back() == '/') full += '\\';
    if (full.size() >= static_cast<size_t>(size)) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, full.c_str(), full.size() + 1);
    return 1;
}

int plat_datei_art(const char* name) {
    std::string path = native_path(name);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return PLAT_KEINE;
    return S_ISREG(st.st_mode) ? PLAT_DATEI : PLAT_ANDERES;
}

// O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
// is then refused as not an ordinary file.
FHANDLE plat_open_datei(const char* name) {
    if (plat_datei_art(name) != PLAT_DATEI) return INVALID_FHANDLE;
    std::string path = native_path(name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return INVALID_FHANDLE;
    struct stat st;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return INVALID_FHANDLE;
    }
    return to_handle(fd);
}

int plat_fifo_anlegen(const char* name) {
    std::string path = native_path(name);
    return !path.empty() && mkfifo(path.c_str(), 0600) == 0 ? 1 : 0;
}

// The real path, links resolved: the file that was looked at is the one
// named.
int plat_voller_dateiname(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    std::string path = native_path(name);
    if (path.empty()) return 0;
    char* voll = realpath(path.c_str(), nullptr);
    if (!voll) return 0;
    std::string v(voll);
    std::free(voll);
    if (v.empty() || v[0] != '/' || v.size() >= (size_t)size) return 0;
    std::memcpy(out, v.c_str(), v.size() + 1);
    return 1;
}

// Directory listing.

namespace {

struct POSIX_DIR {
    DIR* dir;
    std::string path;
};

int next_entry(POSIX_DIR* d, PLAT_DIRENT* e) {
    struct dirent* de = readdir(d->dir);
    if (de == nullptr) return 0;
    std::memset(e, 0, sizeof *e);
    std::strncpy(e->name, de->d_name, sizeof e->name - 1);
    struct stat st;
    std::string full = d->path + "/" + de->d_name;
    e->is_dir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
    return 1;
}

}  // namespace

PDIR plat_find_first(const char* dir, PLAT_DIRENT* e) {
    std::string path = native_path(dir);
    if (path.empty()) path = ".";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    DIR* d = opendir(path.c_str());
    if (d == nullptr) return nullptr;
    POSIX_DIR* pd = new POSIX_DIR{d, path};
    if (!next_entry(pd, e)) {
        plat_find_close(pd);
        return nullptr;
    }
    return pd;
}

int plat_find_next(PDIR d, PLAT_DIRENT* e) {
    return d != nullptr ? next_entry(static_cast<POSIX_DIR*>(d), e) : 0;
}

void plat_find_close(PDIR d) {
    POSIX_DIR* pd = static_cast<POSIX_DIR*>(d);
    if (pd == nullptr) return;
    closedir(pd->dir);
    delete pd;
}

// Movable memory blocks: a header in front of the data holds the block's
// size and lock count; the handle is the header's address. The budget
// counts the bytes asked for, as on Win32, so that a block of the size
// plat_largest_free reports can be had.

namespace {

const uint32_t BLOCK_MAGIC = 0x424c4b47u;

struct alignas(16) GLOBAL_BLOCK {
    uint32_t magic;
    uint32_t bytes;
    int32_t locks;
};

// A large block is written soon after it is taken (a page bitmap, a whole
// DVI file). Fresh memory would fault in page by page, and a bitmap's first
// OR into it twice (the shared zero page, then a copy of it): its pages are
// mapped writable in one call instead. Memory used before is mapped
// already, and asking again would cost more than it saves.
const uint32_t GROSSER_BLOCK = 64 * 1024;
const uintptr_t SEITE = 4096;

bool seite_da(uintptr_t a) {
    unsigned char da = 0;
    return mincore(reinterpret_cast<void*>(a), SEITE, &da) == 0 && (da & 1);
}

void vorbelegen(void* p, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    uintptr_t a = (reinterpret_cast<uintptr_t>(p) + SEITE - 1) & ~(SEITE - 1);
    uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(SEITE - 1);
    if (e <= a || (seite_da(a) && seite_da(e - SEITE))) return;
    madvise(reinterpret_cast<void*>(a), e - a, MADV_POPULATE_WRITE);  // a hint: may fail
#else
    (void)p;
    (void)bytes;
#endif
}

GLOBAL_BLOCK* block_of(MHANDLE h) {
    GLOBAL_BLOCK* b = reinterpret_cast<GLOBAL_BLOCK*>(h);
    return b != nullptr && b->magic == BLOCK_MAGIC ? b : nullptr;
}

}  // namespace

MHANDLE plat_global_alloc(uint32_t bytes) {
    if (!mem_reserve(bytes)) return 0;
    void* p = std::calloc(1, sizeof(GLOBAL_BLOCK) + static_cast<size_t>(bytes));
    if (p == nullptr) {
        mem_release(bytes);
        return 0;
    }
    if (bytes >= GROSSER_BLOCK) vorbelegen(p, sizeof(GLOBAL_BLOCK) + static_cast<size_t>(bytes));
    GLOBAL_BLOCK* b = static_cast<GLOBAL_BLOCK*>(p);
    b->magic = BLOCK_MAGIC;
    b->bytes = bytes;
    return reinterpret_cast<MHANDLE>(b);
}

void* plat_global_lock(MHANDLE h) {
    GLOBAL_BLOCK* b = block_of(h);
    if (b == nullptr) return nullptr;
    b->locks++;
    return b + 1;
}

void plat_global_unlock(MHANDLE h) {
    GLOBAL_BLOCK* b = block_of(h);
    if (b != nullptr && b->locks > 0) b->locks--;
}

MHANDLE plat_global_handle(const void* locked) {
    if (locked == nullptr) return 0;
    const GLOBAL_BLOCK* b = static_cast<const GLOBAL_BLOCK*>(locked) - 1;
    return b->magic == BLOCK_MAGIC ? reinterpret_cast<MHANDLE>(b) : 0;
}

void plat_global_free(MHANDLE h) {
    GLOBAL_BLOCK* b = block_of(h);
    if (b == nullptr) return;
    uint32_t bytes = b->bytes;
    b->magic = 0;
    std::free(b);
    mem_release(bytes);
}

// Without a budget there is no limit worth reporting: the system gives
// what it has, and find_free_mem must not release memory for nothing.
uint32_t plat_largest_free(uint32_t wanted) {
    uint32_t left;
    if (budget_left(&left)) return left;
    return wanted > 0x7FFFFFFFu ? wanted : 0x7FFFFFFFu;
}

// Texts, boxes, info line, yield and cursor.

int plat_load_string(int nr, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    const char* text = string_table_text(nr);
    size_t len = text != nullptr ? std::strlen(text) : 0;
    if (len > static_cast<size_t>(size - 1)) len = static_cast<size_t>(size - 1);
    std::memcpy(buf, text != nullptr ? text : "", len);
    buf[len] = 0;
    return static_cast<int>(len);
}

bool plat_texte_cp1252() { return false; }

int plat_message_box(const char* text, int kind) {
    int answer;
    if (box_capture(text, kind, &answer)) return answer;
    std::fprintf(stderr, "Blattwerk: %s\n", text != nullptr ? text : "");
    return box_default_answer(kind);
}

void plat_set_info_text(const char* text) { info_text_store(text); }

// No message queue here: nothing is ever pending, and the info line is
// only remembered.
int plat_yield() { return yield_counted(); }
void plat_eingabe_bricht_ab(int) {}
void plat_info_sammeln(int) {}
void plat_info_zeigen() {}

int plat_set_cursor(int id) { return cursor_exchange(id); }
