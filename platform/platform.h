// Platform operations: files, directory listing, memory, texts, boxes,
// the yield and the cursor. The portable core reaches the system only
// through these functions. One implementation per system:
// platform_posix.cpp and platform_win32.cpp; both give the same results.
//
// Paths are passed in the data model's form: backslash as separator and
// an optional drive prefix. On POSIX the layer maps "\" to "/" when it
// touches the file system and drops a drive prefix ("A:\tex\x" is the
// absolute path "/tex/x"), so the default paths under A:\ simply name
// files that do not exist.
#pragma once
#include <cstddef>
#include <cstdint>

// File handle: the invalid value has all bits set; 0 is never a valid
// handle, so a record field of 0 can mean "no file".
typedef intptr_t FHANDLE;
const FHANDLE INVALID_FHANDLE = -1;

FHANDLE plat_open_read(const char* name);   // existing file, read only
FHANDLE plat_open_rw(const char* name);     // existing file, read and write
FHANDLE plat_create(const char* name);      // create or truncate, write
int32_t plat_seek(FHANDLE h, int32_t offset, int mode);  // 0 start, 1 cur, 2 end; -1 on failure
int32_t plat_read(FHANDLE h, int32_t count, void* buf);  // bytes read, 0 at end or failure
// count bytes from offset in one call (the file position afterwards is
// unspecified): bytes read, 0 at the end, -1 for an offset below 0 or a
// bad handle.
int32_t plat_read_at(FHANDLE h, int32_t offset, int32_t count, void* buf);
int32_t plat_write(FHANDLE h, int32_t count, const void* buf);
int plat_close(FHANDLE h);                  // 1 ok, 0 failure
int plat_exists(const char* name);          // 1 if a file (not a directory) exists
// What tells a rewritten file from the one read before: its size and the
// time of its last change (in the system's own units).
struct PLAT_STEMPEL {
    int64_t groesse;
    int64_t zeit;
};
// 1 with the stamp of an existing file, 0 (stamp zeroed) otherwise.
int plat_file_stamp(const char* name, PLAT_STEMPEL* st);
// What names one file whatever its spelling ("a.eps", ".\a.eps",
// "x\..\a.eps", a link to it): on POSIX its device and inode, on Windows
// its full path with long names, in capitals. 1 with that text in out; 0
// ("" in out) when the name is no existing file or the text does not fit
// into size bytes.
int plat_file_identity(const char* name, char* out, int size);
// Full path of a name (for the parameter file), in the data model's form,
// "." and ".." resolved; result 1 on success, 0 (and "" in out) when the
// name is empty or the path does not fit into size bytes.
int plat_full_path(const char* name, char* out, int size);

// The name as the system's own programs take it ("\" to "/" and the
// drive dropped on POSIX, unchanged on Win32); 0 (and "") when it does
// not fit into size bytes.
int plat_native_name(const char* name, char* out, int size);

// Directory listing: every entry of dir once. Entries "." and ".." are
// delivered too; callers skip names that begin with ".".
struct PLAT_DIRENT {
    char name[260];
    int is_dir;
};
typedef void* PDIR;
PDIR plat_find_first(const char* dir, PLAT_DIRENT* e);  // null when the directory cannot be listed or is empty
int plat_find_next(PDIR d, PLAT_DIRENT* e);             // 1 with an entry, 0 at the end
void plat_find_close(PDIR d);

// Movable memory blocks (document record, page bitmaps, display buffer,
// whole-file cache). Zero-filled; a locked address stays fixed until
// unlocked; the handle can be found again from a locked address.
typedef uintptr_t MHANDLE;
MHANDLE plat_global_alloc(uint32_t bytes);  // 0 on failure
void* plat_global_lock(MHANDLE h);
void plat_global_unlock(MHANDLE h);
MHANDLE plat_global_handle(const void* locked);
void plat_global_free(MHANDLE h);
// Size of the largest block that could be allocated now (GlobalCompact).
// Under a budget: what is left of it. Without one: on Win32 the largest
// free region of the address space, on POSIX at least 0x7FFFFFFF (the
// system has no such limit worth reporting).
uint32_t plat_largest_free(uint32_t wanted);

// Ordinary heap memory, zero-filled. null on failure.
void* plat_alloc(size_t bytes);
void plat_free(void* p);

// Test support: a memory budget in bytes over heap and global blocks
// together (the bytes asked for count); allocations beyond it fail. 0
// switches the budget off.
void plat_set_memory_budget(size_t bytes);
size_t plat_memory_in_use();
// The most heap and global memory in use at once since the last reset,
// for the figures of a run: bwrender --stats, benchmarks, tests.
size_t plat_memory_peak();
void plat_reset_memory_peak();

// Texts and boxes.
// Loads string-table text nr into buf (size bytes); returns its length,
// 0 when the number has no text.
int plat_load_string(int nr, char* buf, int size);
// Whether the program's own texts (string table, messages) are in the
// Windows code page 1252, as in the Win32 build, rather than in UTF-8.
bool plat_texte_cp1252();
enum { BOX_WARNING = 0, BOX_QUESTION_YES = 1, BOX_QUESTION_NO = 2 };
enum { ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };
// Shows a box captioned "Blattwerk", modal to the frame (hwndFrame) or,
// before there is one, to the whole program; returns the button pressed. Without
// a user (native build) the text goes to standard error and a question
// gets its default answer; so does a box Win32 cannot show (no desktop).
int plat_message_box(const char* text, int kind);

// Test support: boxes are recorded instead of shown, questions answered
// with `answer` (ANSWER_YES or ANSWER_NO; 0 = the default button).
struct PLAT_BOX {
    char text[256];
    int kind;
};
void plat_capture_boxes(int on, int answer);
int plat_captured_count();
const PLAT_BOX* plat_captured_box(int i);
void plat_clear_captured();

// Status text of the info line (hwndInfo control 304); remembered for tests.
void plat_set_info_text(const char* text);
const char* plat_info_text();
// Each document window has an info line of its own: the line of the
// window named here (0: of any window) is shown; another window's line
// only stays with its document until that window becomes active.
void plat_info_fenster(uintptr_t fenster);
void plat_set_info_text_von(uintptr_t fenster, const char* text);

// The yield: handles at most one pending message. Returns non-zero when
// the reading in progress is to be abandoned.
int plat_yield();
// While on, a yield never handles a message: a message waiting (input,
// a posted or sent message) asks for the abandon instead. For work done
// in idle time, which gives way to whatever comes.
void plat_eingabe_bricht_ab(int an);
// While on, the info line's control keeps its text: a new text is only
// remembered, and shown when collecting ends (or by a yield once it has
// waited a moment), so that a command that says several lines sets the
// control once.
void plat_info_sammeln(int an);
// Shows a text that waits for the control now (collecting goes on).
void plat_info_zeigen();
// Test support: after `count` further yields, every yield asks for an
// abandon (-1 switches this off). Also counts the yields.
void plat_abandon_after(long count);
long plat_yield_count();
// Test support: while set, every yield first calls `haken`, so that a test
// makes something happen while a reading waits at its yield (nullptr:
// off).
void plat_yield_haken(void (*haken)());

// Starts a program directly, never through a shell: argv[0] is found as
// plat_programm_finden finds it (a relative name does not start), the
// arguments reach it unchanged. Its standard input and
// error are the null device; its standard output goes into out (at most
// size - 1 bytes, zero-terminated) when out is given, else to the null
// device. Waits at most max_ms milliseconds, then ends it (and the
// processes it started). Result: PROG_OK when it ended with status 0,
// PROG_FEHLER with another status, PROG_FEHLT when it could not be
// started, PROG_ZEIT when it was ended after max_ms.
enum { PROG_OK = 1, PROG_FEHLER = 0, PROG_FEHLT = -1, PROG_ZEIT = -2 };
int plat_run_program(const char* const* argv, int32_t max_ms, char* out, int size);
// The same with the folder `ordner` (the system's own form; null: the
// current one) as the program's current folder.
int plat_run_program_in(const char* ordner, const char* const* argv, int32_t max_ms, char* out, int size);
// The names Ghostscript's command-line program is looked for by, to be
// tried in turn when the setting names none: `anzahl` of them. On POSIX
// gs on the path; on Windows gswin32c.exe and gswin64c.exe on the path,
// the programs beside the DLLs that the registry keys of GPL Ghostscript
// name (the newest version first), MiKTeX's mgs.exe on the path and TeX
// Live's own Ghostscript (tlpkg\tlgs\bin beside the bin folder of its
// kpsewhich.exe on the path), looked up afresh at each call.
const char* const* plat_ghostscript_namen(size_t* anzahl);
// A new empty folder of this process's own under the system's folder for
// temporary files, in the system's own form: 1 with its path in out.
int plat_scratch_dir(char* out, int size);
// Removes a folder made so, with whatever the programs left in it.
void plat_remove_scratch(const char* ordner);
// Gives the environment variable `name` the value `wert` for the programs
// started from now on, unless it has a value already.
void plat_env_vorgabe(const char* name, const char* wert);

// How a program is named: PROG_ABSOLUT a full path (from the root, or a
// drive letter on Windows), PROG_BLOSS a bare name that is looked up in
// the system's search path, PROG_RELATIV anything else (a name that would
// be found relative to the current folder, "./x", "bin\x", "C:x").
enum { PROG_ABSOLUT = 1, PROG_BLOSS = 0, PROG_RELATIV = -1 };
int plat_programm_art(const char* name);
// The file a program name starts: a full path as it is, a bare name
// searched in the directories of PATH that are full paths themselves
// (never the current folder, on Windows also with ".exe"). 1 with the
// path in out, 0 when there is no such program, -1 for a relative name.
int plat_programm_finden(const char* name, char* out, int size);

// What a file name names: PLAT_DATEI an ordinary file, PLAT_KEINE
// nothing, PLAT_ANDERES a directory, a FIFO, a device or the like.
enum { PLAT_DATEI = 1, PLAT_KEINE = 0, PLAT_ANDERES = -1 };
int plat_datei_art(const char* name);
// Opens an existing ordinary file for reading without ever waiting: a
// FIFO, a device or a directory gives the invalid handle at once.
FHANDLE plat_open_datei(const char* name);
// The full path of a file as the system's own programs take it, always
// from the root ("/..." on POSIX, "X:\..." on Windows), so that no
// program can read it as an option, a device or a pipe; 0 (and "") when
// the name has no such form or it does not fit into size bytes.
int plat_voller_dateiname(const char* name, char* out, int size);

// Test support: makes a FIFO of that name; 1 done, 0 where the system
// has none (Windows) or it failed.
int plat_fifo_anlegen(const char* name);

// Bounds of a program started shut in.
struct PLAT_SCHRANKEN {
    int32_t max_ms;         // time; then the program and all it started are ended
    uint64_t max_speicher;  // bytes of address space (POSIX) or job memory (Windows); 0 none
    uint64_t max_datei;     // bytes of the largest file it may write (POSIX); 0 none
};
// What a shut-in run used, for tests and figures: the most memory the
// program held (its resident set since its exec as Linux's /proc tells,
// sampled while it runs, 0 where there is none; the job's memory on
// Windows), and whether it was ended for writing more than its output
// buffer holds.
struct PLAT_VERBRAUCH {
    int64_t speicher;
    bool ueberlauf;
};
// Starts a program as plat_run_program does, shut in: `ordner` (an empty
// folder of its own, made by plat_scratch_dir) is its current folder and,
// through TMPDIR, TEMP and TMP, its folder for temporary files; the bounds
// hold for it and whatever it starts; output beyond size - 1 bytes ends
// the run (PROG_FEHLER). verbrauch may be null.
int plat_run_eingesperrt(const char* ordner, const char* const* argv, const PLAT_SCHRANKEN* s, char* out, int size,
                         PLAT_VERBRAUCH* verbrauch);

// Cursor by system id (32514 wait, 32512 arrow); returns the previous one.
int plat_set_cursor(int id);
