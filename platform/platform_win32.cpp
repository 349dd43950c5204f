// Platform operations on 32-bit Windows: kernel file handles, movable
// global memory, the string-table resource, message boxes and the message
// queue. Paths arrive in the data model's form, which is the system's own.
#include <windows.h>

#include <cstring>
#include <new>

#include "platform/common/platform_common.h"
#include "platform/platform.h"
#include "platform/win32_handles.h"

namespace {

HANDLE to_sys(FHANDLE h) { return reinterpret_cast<HANDLE>(h); }

// Negative values are pseudo-handles (-1 is the current process), and 0
// never comes from CreateFileA: neither is a file of ours.
bool is_file(FHANDLE h) { return h > 0; }

FHANDLE open_file(const char* name, DWORD access, DWORD share, DWORD how) {
    if (name == nullptr || name[0] == 0) return INVALID_FHANDLE;
    HANDLE h = CreateFileA(name, access, share, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return INVALID_FHANDLE;
    return reinterpret_cast<FHANDLE>(h);
}

}  // namespace

FHANDLE plat_open_read(const char* name) {
    return open_file(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
}

FHANDLE plat_open_rw(const char* name) {
    return open_file(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     OPEN_EXISTING);
}

FHANDLE plat_create(const char* name) {
    return open_file(name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
}

int32_t plat_seek(FHANDLE h, int32_t offset, int mode) {
    if (!is_file(h) || mode < 0 || mode > 2) return -1;
    DWORD method = mode == 1 ? FILE_CURRENT : mode == 2 ? FILE_END : FILE_BEGIN;
    // With the high part the move is 64-bit, so a negative offset is a
    // step back and not a jump beyond 2 GB.
    LONG high = offset < 0 ? -1 : 0;
    SetLastError(NO_ERROR);
    DWORD low = SetFilePointer(to_sys(h), offset, &high, method);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
    if (high != 0 || low > 0x7FFFFFFFu) return -1;
    return static_cast<int32_t>(low);
}

int32_t plat_read(FHANDLE h, int32_t count, void* buf) {
    if (!is_file(h) || count <= 0 || buf == nullptr) return 0;
    int32_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!ReadFile(to_sys(h), static_cast<char*>(buf) + done, static_cast<DWORD>(count - done),
                      &n, nullptr) ||
            n == 0)
            break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

// ReadFile at an offset given in the OVERLAPPED record: one call on a
// handle opened for synchronous reading.
int32_t plat_read_at(FHANDLE h, int32_t offset, int32_t count, void* buf) {
    if (!is_file(h) || offset < 0) return -1;
    if (count <= 0 || buf == nullptr) return 0;
    int32_t done = 0;
    while (done < count) {
        OVERLAPPED ov;
        std::memset(&ov, 0, sizeof ov);
        ov.Offset = static_cast<DWORD>(offset) + static_cast<DWORD>(done);
        DWORD n = 0;
        if (!ReadFile(to_sys(h), static_cast<char*>(buf) + done, static_cast<DWORD>(count - done), &n, &ov) ||
            n == 0)
            break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int32_t plat_write(FHANDLE h, int32_t count, const void* buf) {
    if (!is_file(h) || count <= 0 || buf == nullptr) return 0;
    int32_t done = 0;
    while (done < count) {
        DWORD n = 0;
        if (!WriteFile(to_sys(h), static_cast<const char*>(buf) + done,
                       static_cast<DWORD>(count - done), &n, nullptr) ||
            n == 0)
            break;
        done += static_cast<int32_t>(n);
    }
    return done;
}

int plat_close(FHANDLE h) { return is_file(h) && CloseHandle(to_sys(h)) ? 1 : 0; }

// GetFileAttributesA instead of OpenFile: OpenFile takes no names longer
// than 128 bytes, and it would have to open the file to test it.
int plat_exists(const char* name) {
    if (name == nullptr || name[0] == 0) return 0;
    DWORD a = GetFileAttributesA(name);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0 ? 1 : 0;
}

int plat_file_stamp(const char* name, PLAT_STEMPEL* st) {
    st->groesse = st->zeit = 0;
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (name == nullptr || name[0] == 0 || !GetFileAttributesExA(name, GetFileExInfoStandard, &d)) return 0;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    st->groesse = (int64_t)(((uint64_t)d.nFileSizeHigh << 32) | d.nFileSizeLow);
    st->zeit = (int64_t)(((uint64_t)d.ftLastWriteTime.dwHighDateTime << 32) | d.ftLastWriteTime.dwLowDateTime);
    return 1;
}

namespace {

// Names of devices and pipes ("\\.\pipe\x", "\\?\..."): never files.
bool geraete_name(const char* name) {
    return name[0] == '\\' && name[1] == '\\' && (name[2] == '.' || name[2] == '?') && name[3] == '\\';
}

}  // namespace

int plat_datei_art(const char* name) {
    if (name == nullptr || name[0] == 0) return PLAT_KEINE;
    if (geraete_name(name)) return PLAT_ANDERES;
    DWORD a = GetFileAttributesA(name);
    if (a == INVALID_FILE_ATTRIBUTES) return PLAT_KEINE;
    if (a & FILE_ATTRIBUTE_DIRECTORY) return PLAT_ANDERES;
    // "CON", "NUL", "COM1" and the like have attributes too: what the name
    // opens tells.
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return PLAT_KEINE;
    DWORD typ = GetFileType(h);
    CloseHandle(h);
    return typ == FILE_TYPE_DISK ? PLAT_DATEI : PLAT_ANDERES;
}

FHANDLE plat_open_datei(const char* name) {
    if (plat_datei_art(name) != PLAT_DATEI) return INVALID_FHANDLE;
    FHANDLE h = plat_open_read(name);
    if (h != INVALID_FHANDLE && GetFileType(to_sys(h)) != FILE_TYPE_DISK) {
        plat_close(h);
        return INVALID_FHANDLE;
    }
    return h;
}

int plat_fifo_anlegen(const char*) { return 0; }

int plat_voller_dateiname(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (name == nullptr || name[0] == 0 || geraete_name(name)) return 0;
    char voll[MAX_PATH + 1];
    DWORD n = GetFullPathNameA(name, sizeof voll, voll, nullptr);
    if (n == 0 || n >= sizeof voll) return 0;
    bool laufwerk = ((voll[0] >= 'A' && voll[0] <= 'Z') || (voll[0] >= 'a' && voll[0] <= 'z')) && voll[1] == ':' &&
                    voll[2] == '\\';
    if (!laufwerk || n >= (DWORD)size) return 0;
    std::memcpy(out, voll, n + 1);
    return 1;
}

// Short names (8.3) become long ones; the file system tells letters
// without case.
int plat_file_identity(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    if (!plat_exists(name)) return 0;
    char voll[MAX_PATH], lang[MAX_PATH];
    DWORD n = GetFullPathNameA(name, MAX_PATH, voll, nullptr);
    if (n == 0 || n >= MAX_PATH) return 0;
    n = GetLongPathNameA(voll, lang, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || n >= static_cast<DWORD>(size)) return 0;
    CharUpperBuffA(lang, n);
    std::memcpy(out, lang, n + 1);
    return 1;
}

int plat_native_name(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    size_t n = name ? std::strlen(name) : 0;
    if (n >= (size_t)size) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, name ? name : "", n + 1);
    return 1;
}

int plat_full_path(const char* name, char* out, int size) {
    if (name == nullptr || name[0] == 0 || out == nullptr || size <= 0) return 0;
    DWORD n = GetFullPathNameA(name, static_cast<DWORD>(size), out, nullptr);
    if (n == 0 || n >= static_cast<DWORD>(size)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// Directory listing.

namespace {

struct WIN32_DIR {
    HANDLE find;
};

void fill_entry(const WIN32_FIND_DATAA& fd, PLAT_DIRENT* e) {
    std::memset(e, 0, sizeof *e);
    size_t n = 0;
    while (n < sizeof e->name - 1 && n < sizeof fd.cFileName && fd.cFileName[n] != 0) n++;
    std::memcpy(e->name, fd.cFileName, n);
    e->is_dir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 1 : 0;
}

}  // namespace

PDIR plat_find_first(const char* dir, PLAT_DIRENT* e) {
    if (e == nullptr) return nullptr;
    char pattern[MAX_PATH + 4];
    size_t len = dir != nullptr ? std::strlen(dir) : 0;
    if (len > MAX_PATH) return nullptr;
    std::memcpy(pattern, dir != nullptr ? dir : "", len);
    // "dir", "dir\" and "C:" all list their entries with one "*".
    if (len > 0 && pattern[len - 1] != '\\' && pattern[len - 1] != '/' && pattern[len - 1] != ':')
        pattern[len++] = '\\';
    pattern[len++] = '*';
    pattern[len] = 0;

    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE) return nullptr;
    WIN32_DIR* d = new (std::nothrow) WIN32_DIR{find};
    if (d == nullptr) {
        FindClose(find);
        return nullptr;
    }
    fill_entry(fd, e);
    return d;
}

int plat_find_next(PDIR d, PLAT_DIRENT* e) {
    if (d == nullptr || e == nullptr) return 0;
    WIN32_FIND_DATAA fd;
    if (!FindNextFileA(static_cast<WIN32_DIR*>(d)->find, &fd)) return 0;
    fill_entry(fd, e);
    return 1;
}

void plat_find_close(PDIR d) {
    WIN32_DIR* wd = static_cast<WIN32_DIR*>(d);
    if (wd == nullptr) return;
    FindClose(wd->find);
    delete wd;
}

// Movable global memory. The first bytes of a block keep the size that was
// asked for, so that the budget gets back exactly what it gave, whatever
// the system rounded the block up to; the caller sees the bytes after it.

namespace {

const uint32_t BLOCK_MAGIC = 0x424c4b47u;

struct alignas(16) GLOBAL_HEAD {
    uint32_t magic;
    uint32_t bytes;
};

const size_t HEAD = sizeof(GLOBAL_HEAD);

HGLOBAL to_global(MHANDLE h) { return reinterpret_cast<HGLOBAL>(h); }

}  // namespace

MHANDLE plat_global_alloc(uint32_t bytes) {
    if (bytes > 0xFFFFFFFFu - HEAD) return 0;
    if (!mem_reserve(bytes)) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, HEAD + bytes);
    GLOBAL_HEAD* head = h != nullptr ? static_cast<GLOBAL_HEAD*>(GlobalLock(h)) : nullptr;
    if (head == nullptr) {
        if (h != nullptr) GlobalFree(h);
        mem_release(bytes);
        return 0;
    }
    head->magic = BLOCK_MAGIC;
    head->bytes = bytes;
    GlobalUnlock(h);
    return reinterpret_cast<MHANDLE>(h);
}

void* plat_global_lock(MHANDLE h) {
    if (h == 0) return nullptr;
    GLOBAL_HEAD* head = static_cast<GLOBAL_HEAD*>(GlobalLock(to_global(h)));
    if (head == nullptr) return nullptr;
    if (head->magic != BLOCK_MAGIC) {
        GlobalUnlock(to_global(h));
        return nullptr;
    }
    return head + 1;
}

void plat_global_unlock(MHANDLE h) {
    if (h != 0) GlobalUnlock(to_global(h));
}

MHANDLE plat_global_handle(const void* locked) {
    if (locked == nullptr) return 0;
    const GLOBAL_HEAD* head = static_cast<const GLOBAL_HEAD*>(locked) - 1;
    HGLOBAL h = GlobalHandle(head);
    if (h == nullptr || head->magic != BLOCK_MAGIC) return 0;
    return reinterpret_cast<MHANDLE>(h);
}

void plat_global_free(MHANDLE h) {
    if (h == 0) return;
    GLOBAL_HEAD* head = static_cast<GLOBAL_HEAD*>(GlobalLock(to_global(h)));
    if (head == nullptr || head->magic != BLOCK_MAGIC) {
        if (head != nullptr) GlobalUnlock(to_global(h));
        return;
    }
    uint32_t bytes = head->bytes;
    head->magic = 0;
    GlobalUnlock(to_global(h));
    // A block stays locked for its whole life; GlobalFree takes it anyway.
    GlobalFree(to_global(h));
    mem_release(bytes);
}

namespace {

// The largest free region of the address space: what a single block can
// still get. GlobalCompact has lost its meaning for 32-bit programs (Wine
// answers 0), and a 0 would make find_free_mem release everything.
uint32_t largest_free_region() {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    uintptr_t addr = reinterpret_cast<uintptr_t>(si.lpMinimumApplicationAddress);
    uintptr_t end = reinterpret_cast<uintptr_t>(si.lpMaximumApplicationAddress);
    size_t best = 0;
    while (addr < end) {
        MEMORY_BASIC_INFORMATION mbi;
        if (VirtualQuery(reinterpret_cast<void*>(addr), &mbi, sizeof mbi) == 0) break;
        if (mbi.State == MEM_FREE && mbi.RegionSize > best) best = mbi.RegionSize;
        uintptr_t next = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
        if (next <= addr) break;
        addr = next;
    }
    return best > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(best);
}

}  // namespace

uint32_t plat_largest_free(uint32_t wanted) {
    uint32_t left;
    if (budget_left(&left)) return left;
    SIZE_T compact = GlobalCompact(wanted);
    uint32_t region = largest_free_region();
    return compact > region ? static_cast<uint32_t>(compact) : region;
}

// Texts and boxes.

int plat_load_string(int nr, char* buf, int size) {
    if (buf == nullptr || size <= 0) return 0;
    buf[0] = 0;
    if (nr <= 0 || nr > 0xFFFF) return 0;
    int n = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(nr), buf, size);
    if (n <= 0) {
        buf[0] = 0;
        return 0;
    }
    if (n > size - 1) n = size - 1;
    buf[n] = 0;
    return n;
}

bool plat_texte_cp1252() { return true; }

namespace {

// A box belongs to the frame, or to the dialog open in front of it, so
// that nothing behind it takes a key, a click or a drop while it is shown.
// Before the frame exists there is no owner: the box then holds every
// window of the program (task-modal).
HWND box_owner() {
    HWND frame = reinterpret_cast<HWND>(hwndFrame);
    if (frame == nullptr || !IsWindow(frame)) return nullptr;
    HWND vorne = GetLastActivePopup(frame);
    if (vorne != nullptr && vorne != frame && IsWindowVisible(vorne) && IsWindowEnabled(vorne)) return vorne;
    return frame;
}

}  // namespace

int plat_message_box(const char* text, int kind) {
    int answer;
    if (box_capture(text, kind, &answer)) return answer;
    // The line a collecting command is at stands under the box.
    plat_info_zeigen();
    HWND owner = box_owner();
    UINT flags = MB_SETFOREGROUND | (owner == nullptr ? MB_TASKMODAL : 0);
    if (kind == BOX_WARNING)
        flags |= MB_OK | MB_ICONEXCLAMATION;
    else
        flags |= MB_YESNO | MB_ICONQUESTION | (kind == BOX_QUESTION_NO ? MB_DEFBUTTON2 : MB_DEFBUTTON1);
    int pressed = MessageBoxA(owner, text != nullptr ? text : "", "Blattwerk", flags);
    // A box that cannot be shown (no desktop: 0 or -1) answers like its
    // default button.
    if (kind == BOX_WARNING) return ANSWER_OK;
    return pressed == IDYES || pressed == IDNO ? pressed : box_default_answer(kind);
}

namespace {

// Setting the info line's text repaints it at once (under Wine part of
// the frame with it): a text it shows already is not set again, and while
// a command collects, only its last text is set. The control and the
// text last set in it are kept: looking the control up and reading it
// back cost nearly as much as setting it.
int sammeln = 0;
bool info_offen = false;  // a text waits for the control
DWORD info_seit;
HWND info_zeile_von;      // the info line the control was looked up in
HWND info_feld;
HWND info_gesetzt_in;     // the control the kept text was set in
char info_gesetzt[256];

HWND status_feld() {
    HWND info = reinterpret_cast<HWND>(hwndInfo);
    if (info != info_zeile_von || !IsWindow(info_feld)) {
        info_zeile_von = info;
        info_feld = GetDlgItem(info, 304);
    }
    return info_feld;
}

void info_zeigen() {
    info_offen = false;
    if (hwndInfo == 0) return;
    HWND feld = status_feld();
    if (!feld) return;
    const char* text = plat_info_text();
    if (feld == info_gesetzt_in && std::strcmp(info_gesetzt, text) == 0) return;
    SetWindowTextA(feld, text);
    info_gesetzt_in = feld;
    std::strncpy(info_gesetzt, text, sizeof info_gesetzt - 1);
}

}  // namespace

void plat_set_info_text(const char* text) {
    info_text_store(text);
    if (sammeln == 0) return info_zeigen();
    if (!info_offen) info_seit = GetTickCount();
    info_offen = true;
}

void plat_info_sammeln(int an) {
    if (an) {
        ++sammeln;
        return;
    }
    if (sammeln > 0 && --sammeln == 0 && info_offen) info_zeigen();
}

void plat_info_zeigen() {
    if (info_offen) info_zeigen();
}

// The yield.

namespace {

// The frame's own accelerators and the MDI system-menu keys are carried
// out by the system; everything else goes to its window procedure.
void handle_message(MSG& msg) {
    HWND client = reinterpret_cast<HWND>(hwndClient);
    HWND frame = reinterpret_cast<HWND>(hwndFrame);
    HACCEL accel = reinterpret_cast<HACCEL>(hAccelFrame);
    // The frame's first: Ctrl+Tab is the frame's, not the MDI client's.
    if (frame != nullptr && accel != nullptr && TranslateAcceleratorA(frame, accel, &msg)) return;
    if (client != nullptr && TranslateMDISysAccel(client, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

// A look at the queue is a round trip to the window system (under Wine to
// its server), and a reader yields at every push and pop: looking at
// every yield costs more than the page. The queue is looked at when
// BLICK_ABSTAND_MS have passed since the last look: a reading after a
// pause looks at once, and a long one still answers within that time.
const DWORD BLICK_ABSTAND_MS = 8;
DWORD letzter_blick;
bool geblickt;

bool zeit_fuer_blick() {
    DWORD jetzt = GetTickCount();
    if (geblickt && jetzt - letzter_blick < BLICK_ABSTAND_MS) return false;
    geblickt = true;
    letzter_blick = jetzt;
    return true;
}

// Work in idle time gives way: the queue is looked at once per tick.
int eingabe_abbruch = 0;
DWORD letzter_abbruch_blick;

bool eingabe_wartet() {
    DWORD jetzt = GetTickCount();
    if (jetzt == letzter_abbruch_blick) return false;
    letzter_abbruch_blick = jetzt;
    return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_HOTKEY)) != 0;
}

}  // namespace

void plat_eingabe_bricht_ab(int an) {
    eingabe_abbruch = an;
    letzter_abbruch_blick = GetTickCount() - 1;
}

int plat_yield() {
    // A long reading shows the line it is at.
    if (info_offen && GetTickCount() - info_seit >= BLICK_ABSTAND_MS) info_zeigen();
    if (eingabe_abbruch) {
        int r = yield_counted();
        return eingabe_wartet() ? 1 : r;
    }
    MSG msg;
    if (zeit_fuer_blick() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit request belongs to the main loop: put it back, so that
        // the program still ends once the reading is over.
        if (msg.message == WM_QUIT)
            PostQuitMessage(static_cast<int>(msg.wParam));
        else
            handle_message(msg);
    }
    return yield_counted();
}

namespace {

// Loading a system cursor looks through the system's resources each time;
// a page turn sets two. They are shared and never freed: each is loaded once.
struct GELADENER_ZEIGER {
    int id;
    HCURSOR zeiger;
};
GELADENER_ZEIGER zeiger_geladen[4];

HCURSOR systemzeiger(int id) {
    for (GELADENER_ZEIGER& z : zeiger_geladen) {
        if (z.zeiger != nullptr && z.id == id) return z.zeiger;
        if (z.zeiger != nullptr) continue;
        z.zeiger = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
        z.id = id;
        return z.zeiger;
    }
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
}

}  // namespace

int plat_set_cursor(int id) {
    HCURSOR c = systemzeiger(id);
    if (c != nullptr) SetCursor(c);
    return cursor_exchange(id);
}
