// Starting a program on Windows: CreateProcess with the arguments quoted
// as the C runtime splits them again, no command interpreter. A job object
// holds the program and whatever it starts, so that a program that does
// not end in time is ended with all of them; shut in, the job also bounds
// its memory and the number of its processes, and the program gets an
// empty folder of its own as its current and temporary folder.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/win32_command.h"

namespace {

// The handle is inheritable and open for reading and writing, since starte hands this one handle
// to the child as input, error and, without a pipe, output. A failed open gives
// INVALID_HANDLE_VALUE, which starte checks for before closing.
HANDLE null_device() {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       OPEN_EXISTING, 0, nullptr);
}

// false when more came than out holds.
bool read_available(HANDLE pipe, char* out, int size, int* fill) {
    // Peeking first keeps this from blocking: ReadFile on an empty pipe would wait for the child,
    // and the caller could not watch its time limit.
    DWORD avail = 0;
    bool alles = true;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
        // Straight into out while it has room (a page image is megabytes);
        // what does not fit is read and dropped.
        char buf[4096];
        DWORD n = 0;
        // One byte stays reserved for the terminating zero. With size 100 and *fill 60 there is
        // room for 39; at *fill 99 room is 0 and further bytes go to buf.
        int room = size - 1 - *fill;
        bool direkt = room > 0;
        DWORD wieviel = direkt ? (avail < (DWORD)room ? avail : (DWORD)room) : (avail < sizeof buf ? avail : sizeof buf);
        if (!ReadFile(pipe, direkt ? out + *fill : buf, wieviel, &n, nullptr) || n == 0) return alles;
        if (direkt) {
            *fill += (int)n;
        } else {
            // Reading goes on after the loss, because a child writing to a full pipe would block
            // and not reach its end.
            alles = false;
        }
    }
    return alles;
}

// The environment block of this process with TMPDIR, TEMP and TMP naming
// the folder.
std::string umgebung(const char* ordner) {
    std::string block;
    char* alt = GetEnvironmentStringsA();
    for (const char* e = alt; e && *e; e += std::strlen(e) + 1) {
        bool temp = _strnicmp(e, "TMPDIR=", 7) == 0 || _strnicmp(e, "TEMP=", 5) == 0 || _strnicmp(e, "TMP=", 4) == 0;
        // The length plus one copies the entry's own terminating zero, which separates it from the
        // next entry.
        if (!temp) block.append(e, std::strlen(e) + 1);
    }
    if (alt) FreeEnvironmentStringsA(alt);
    for (const char* n : {"TEMP=", "TMP=", "TMPDIR="}) {
        block += n;
        block += ordner;
        block += '\0';
    }
    // An empty string, so a second zero in a row, marks the end of an environment block.
    block += '\0';
    return block;
}

// Closing the last handle of the job ends whatever still runs in it, with or without s. So in a
// plain run, too, programs left behind in the job end when starte closes it.
void job_schranken(HANDLE job, const PLAT_SCHRANKEN* s) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (s) {
        // One process: the program itself, nothing it would start.
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_ACTIVE_PROCESS;
        info.BasicLimitInformation.ActiveProcessLimit = 1;
        if (s->max_speicher > 0) {
            info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_JOB_MEMORY;
            // Clamped, not just cast: where SIZE_T has 32 bits, a bound of 6 GB would otherwise
            // wrap to 2 GB. A bound of 0 sets no memory limit.
            info.JobMemoryLimit = (SIZE_T)(s->max_speicher < (SIZE_T)-1 ? s->max_speicher : (SIZE_T)-1);
        }
    }
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
}

// Peak of the job as a whole, in bytes, or 0 when the query fails. It has to be asked while the
// job handle is still open.
int64_t job_spitze(HANDLE job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info;
    std::memset(&info, 0, sizeof info);
    if (!QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr)) return 0;
    return (int64_t)info.PeakJobMemoryUsed;
}

// Both kinds of run end up here; schranken is null for a plain one. PROG_FEHLT means the program
// did not get to run, PROG_ZEIT that its time ran out, PROG_FEHLER a nonzero exit code or, shut
// in, too much output. The order is fixed: create suspended, put into the job, resume, then read
// and wait in turn.
int starte(const char* ordner, const PLAT_SCHRANKEN* schranken, const char* const* argv, int32_t max_ms, char* out,
           int size, PLAT_VERBRAUCH* verbrauch) {
    if (out && size > 0) out[0] = 0;
    if (verbrauch) *verbrauch = PLAT_VERBRAUCH{0, false};
    if (!argv || !argv[0] || !argv[0][0]) return PROG_FEHLT;
    char programm[MAX_PATH + 1];
    if (plat_programm_finden(argv[0], programm, sizeof programm) != 1) return PROG_FEHLT;
    std::string cmd;
    // argv[0] goes in as the caller wrote it; the full path that was found is passed to
    // CreateProcess separately.
    for (const char* const* a = argv; *a; ++a) win32_quote_arg(cmd, *a);
    std::string env;
    if (schranken) env = umgebung(ordner);

    HANDLE nul = null_device();
    HANDLE lesen = nullptr, schreiben = nullptr;
    if (out && size > 0) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        if (!CreatePipe(&lesen, &schreiben, &sa, 0)) lesen = schreiben = nullptr;
        // Both ends were created inheritable, but the child needs just the write end, so the read
        // end is taken out of the inheritance.
        if (lesen) SetHandleInformation(lesen, HANDLE_FLAG_INHERIT, 0);
    }
    STARTUPINFOA si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = schreiben ? schreiben : nul;
    si.hStdError = nul;
    PROCESS_INFORMATION pi;
    std::memset(&pi, 0, sizeof pi);
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job) job_schranken(job, schranken);
    // Suspended, so that the program cannot start anything before it is in the job; what it
    // started earlier would stay outside. A null environment lets the child inherit this process's
    // own, and a null ordner its current folder.
    BOOL ok = CreateProcessA(programm, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                             schranken ? &env[0] : nullptr, ordner, &si, &pi);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (schreiben) CloseHandle(schreiben);
    if (!ok) {
        if (lesen) CloseHandle(lesen);
        if (job) CloseHandle(job);
        return PROG_FEHLT;
    }
    // A plain run goes on even without a job; at the time limit only the program itself can then
    // be ended.
    bool im_job = job && AssignProcessToJobObject(job, pi.hProcess);
    if (schranken && !im_job) {  // a run shut in runs inside its job or not at all
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        if (lesen) CloseHandle(lesen);
        if (job) CloseHandle(job);
        return PROG_FEHLT;
    }
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);

    // The tick count wraps after about 49.7 days, but the unsigned difference stays right: from
    // 0xFFFFFFF0 to 0x10 it gives 32 ms.
    DWORD start = GetTickCount();
    // Zero or less leaves no waiting time: the loop makes one pass and stops unless the program
    // has already ended.
    DWORD limit = max_ms > 0 ? (DWORD)max_ms : 0;
    int fill = 0;
    bool ended = false, ueberlauf = false;
    // Waits in slices of at most 20 ms so that the pipe is emptied in between. With limit 50 and
    // used 45 the slice is 5 ms; from 50 on, the end is checked once more without waiting before
    // the loop gives up.
    for (;;) {
        if (lesen && !read_available(lesen, out, size, &fill) && schranken) {
            ueberlauf = true;
            break;
        }
        DWORD used = GetTickCount() - start;
        DWORD wait = used >= limit ? 0 : limit - used;
        if (WaitForSingleObject(pi.hProcess, wait < 20 ? wait : 20) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (used >= limit) break;
    }
    if (lesen) {
        // The program may have written between the last read and its end, so the pipe is emptied
        // once more. Too much output found here turns a finished shut-in run into a stopped one,
        // hence PROG_FEHLER.
        if (ended && !read_available(lesen, out, size, &fill) && schranken) ueberlauf = true, ended = false;
        CloseHandle(lesen);
        out[fill] = 0;
    }
    int result;
    if (!ended) {
        if (job) TerminateJobObject(job, 1);
        // Needed besides the job call for a program that has no job or could not be assigned to
        // it.
        TerminateProcess(pi.hProcess, 1);
        // Termination is only requested by the calls above; the wait gives the process up to five
        // seconds to be gone.
        WaitForSingleObject(pi.hProcess, 5000);
        result = ueberlauf ? PROG_FEHLER : PROG_ZEIT;
    } else {
        // Starts at 1 so that a failed query counts as a failed run.
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        result = code == 0 ? PROG_OK : PROG_FEHLER;
        if (schranken && job) TerminateJobObject(job, 1);  // nothing it started outlives the run
    }
    // Comes before the job is closed, because the peak is read from it.
    if (verbrauch) *verbrauch = PLAT_VERBRAUCH{job ? job_spitze(job) : 0, ueberlauf};
    CloseHandle(pi.hProcess);
    if (job) CloseHandle(job);
    return result;
}

bool ist_buchstabe(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ist_strich(char c) { return c == '\\' || c == '/'; }

bool ist_programm(const std::string& p) {
    DWORD a = GetFileAttributesA(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The terminating zero must fit as well: a path of 10 characters needs size 11. On false, out is
// left untouched.
bool kopiere(const std::string& p, char* out, int size) {
    if (p.size() >= (size_t)size) return false;
    std::memcpy(out, p.c_str(), p.size() + 1);
    return true;
}

}  // namespace

int plat_run_program(const char* const* argv, int32_t max_ms, char* out, int size) {
    return plat_run_program_in(nullptr, argv, max_ms, out, size);
}

int plat_run_program_in(const char* ordner, const char* const* argv, int32_t max_ms, char* out, int size) {
    return starte(ordner, nullptr, argv, max_ms, out, size, nullptr);
}

// The folder is mandatory here, as it becomes both the current and the temporary folder of the
// program.
int plat_run_eingesperrt(const char* ordner, const char* const* argv, const PLAT_SCHRANKEN* s, char* out, int size,
                         PLAT_VERBRAUCH* verbrauch) {
    if (verbrauch) *verbrauch = PLAT_VERBRAUCH{0, false};
    if (!ordner || !ordner[0] || !s) return PROG_FEHLT;
    return starte(ordner, s, argv, s->max_ms, out, size, verbrauch);
}

// "C:\x\gs.exe" and "\\server\share\gs.exe" are absolute. "C:gs.exe" and "\gs.exe" are relative,
// since they depend on the current folder or drive, and so is a null or empty name. "gs.exe" is
// bare.
int plat_programm_art(const char* name) {
    if (!name || !name[0]) return PROG_RELATIV;
    if (ist_buchstabe(name[0]) && name[1] == ':' && ist_strich(name[2])) return PROG_ABSOLUT;
    if (ist_strich(name[0]) && ist_strich(name[1])) return PROG_ABSOLUT;  // \\server\share\...
    for (const char* p = name; *p; ++p)
        if (ist_strich(*p) || *p == ':') return PROG_RELATIV;
    return PROG_BLOSS;
}

// A bare name: in each directory of PATH that is a full path, as given
// and, without an extension, with ".exe" (what CreateProcess adds). The
// program's own folder and the current one, which CreateProcess would
// search first, are left out.
int plat_programm_finden(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    int art = plat_programm_art(name);
    if (art == PROG_RELATIV) return -1;
    // An absolute name is taken as it stands, without looking whether the file exists; starting it
    // will tell.
    if (art == PROG_ABSOLUT) return kopiere(name, out, size) ? 1 : 0;
    char pfad[32768];
    DWORD n = GetEnvironmentVariableA("PATH", pfad, sizeof pfad);
    // A result at or above the buffer size is the size needed, not a length, so pfad would hold
    // nothing usable.
    if (n == 0 || n >= sizeof pfad) return 0;
    bool endung = std::strchr(name, '.') != nullptr;
    std::string liste(pfad, n);
    for (size_t ab = 0; ab <= liste.size();) {
        size_t bis = liste.find(';', ab);
        if (bis == std::string::npos) bis = liste.size();
        std::string dir = liste.substr(ab, bis - ab);
        ab = bis + 1;
        if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
        // Also drops empty entries, which count as relative, so dir.back() below has a character
        // to look at.
        if (plat_programm_art(dir.c_str()) != PROG_ABSOLUT) continue;
        if (!ist_strich(dir.back())) dir += '\\';
        for (const char* ext : {"", ".exe"}) {
            if (*ext && endung) continue;
            std::string p = dir + name + ext;
            // The first hit decides: if its path does not fit into out, the result is 0 and later
            // directories are not tried.
            if (ist_programm(p)) return kopiere(p, out, size) ? 1 : 0;
        }
    }
    return 0;
}

int plat_scratch_dir(char* out, int size) {
    char tmp[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof tmp, tmp);
    if (n == 0 || n > MAX_PATH) return 0;
    // Kept across calls, so that a process does not keep trying its own earlier names: process
    // 4120 starts with "blattwerk.4120.0", then "blattwerk.4120.1".
    static unsigned zaehler;
    for (int versuch = 0; versuch < 100; versuch++) {
        std::string p = std::string(tmp) + "blattwerk." + std::to_string(GetCurrentProcessId()) + "." +
                        std::to_string(zaehler++);
        if ((int)p.size() >= size) return 0;
        // Creating fails on an existing name, so success means the folder is new. Only a name
        // already taken leads to another try.
        if (CreateDirectoryA(p.c_str(), nullptr)) {
            std::memcpy(out, p.c_str(), p.size() + 1);
            return 1;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    }
    return 0;
}

void plat_remove_scratch(const char* ordner) {
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((std::string(ordner) + "\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(e.cFileName, ".") == 0 || std::strcmp(e.cFileName, "..") == 0) continue;
            std::string p = std::string(ordner) + "\\" + e.cFileName;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                plat_remove_scratch(p.c_str());
            else
                DeleteFileA(p.c_str());
        } while (FindNextFileA(h, &e));
        // The search handle has to be closed before the folder is removed, as it keeps the folder
        // in use.
        FindClose(h);
    }
    RemoveDirectoryA(ordner);
}

void plat_env_vorgabe(const char* name, const char* wert) {
    // For a variable that is set but empty the call returns 1, the room for its zero, so an empty
    // value is kept too.
    if (GetEnvironmentVariableA(name, nullptr, 0) == 0) SetEnvironmentVariableA(name, wert);
}

namespace {

// Enough for all that plat_ghostscript_namen adds: two plain names, up to 16 from the registry,
// mgs.exe and the TeX Live one make 20.
const int GS_NAMEN = 24;
const int GS_PFAD = MAX_PATH;

// The pointers lead into namen of the same object, so a copy of the struct would still point into
// the original.
struct GS_LISTE {
    char namen[GS_NAMEN][GS_PFAD];
    const char* zeiger[GS_NAMEN];
    int n;
};

// Keeps the first place of a name and ignores repeats, whatever their case. A name too long or
// beyond the capacity is dropped silently.
void dazu(GS_LISTE& l, const std::string& name) {
    if (l.n >= GS_NAMEN || name.size() >= (size_t)GS_PFAD) return;
    for (int i = 0; i < l.n; ++i)
        if (_stricmp(l.namen[i], name.c_str()) == 0) return;
    std::memcpy(l.namen[l.n], name.c_str(), name.size() + 1);
    l.zeiger[l.n] = l.namen[l.n];
    ++l.n;
}

// A version as GPL Ghostscript names its keys ("9.56.1", "10.02.0"):
// true when a is newer than b, number by number.
bool neuer(const std::string& a, const std::string& b) {
    const char* p = a.c_str();
    const char* q = b.c_str();
    while (*p || *q) {
        // "10.02.0" beats "9.56.1" because 10 > 9, where comparing text would say the opposite. An
        // exhausted version reads as 0, so "9.56.1" is newer than "9.56".
        long x = std::strtol(p, const_cast<char**>(&p), 10), y = std::strtol(q, const_cast<char**>(&q), 10);
        if (x != y) return x > y;
        if (*p == '.') ++p;
        if (*q == '.') ++q;
        // Anything but a digit here would stop strtol from advancing and the loop from ending, so
        // the comparison falls back to plain text.
        if ((*p && (*p < '0' || *p > '9')) || (*q && (*q < '0' || *q > '9'))) return a > b;
    }
    return false;
}

struct GS_VERSION {
    std::string version, programm;
};

// The versions under one key: the program beside each GS_DLL.
void gpl_ghostscript(HKEY wurzel, REGSAM sicht, GS_VERSION* v, int* n, int max) {
    HKEY h;
    if (RegOpenKeyExA(wurzel, "SOFTWARE\\GPL Ghostscript", 0, KEY_READ | sicht, &h) != ERROR_SUCCESS) return;
    // *n runs on across the calls for the different roots, so max bounds them together.
    for (DWORD i = 0; *n < max; ++i) {
        char name[256];
        DWORD laenge = sizeof name;
        if (RegEnumKeyExA(h, i, name, &laenge, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        char dll[MAX_PATH];
        // One byte is held back because a registry string may be stored without its terminating
        // zero; it is added below.
        DWORD groesse = sizeof dll - 1, typ = 0;
        HKEY k;
        if (RegOpenKeyExA(h, name, 0, KEY_READ | sicht, &k) != ERROR_SUCCESS) continue;
        LONG r = RegQueryValueExA(k, "GS_DLL", nullptr, &typ, reinterpret_cast<BYTE*>(dll), &groesse);
        RegCloseKey(k);
        if (r != ERROR_SUCCESS || typ != REG_SZ) continue;
        dll[groesse < sizeof dll ? groesse : sizeof dll - 1] = 0;
        std::string pfad(dll);
        size_t schnitt = pfad.find_last_of("\\/");
        if (schnitt == std::string::npos) continue;
        // Searched from the last separator on, so a "64" in a folder name does not count:
        // "C:\gs\bin\gsdll64.dll" gives "C:\gs\bin\gswin64c.exe".
        bool w64 = pfad.find("64", schnitt) != std::string::npos;
        v[(*n)++] = GS_VERSION{name, pfad.substr(0, schnitt + 1) + (w64 ? "gswin64c.exe" : "gswin32c.exe")};
    }
    RegCloseKey(h);
}

// A program on the path, with its full name; empty when it is not there.
std::string auf_dem_pfad(const char* name) {
    char voll[MAX_PATH];
    DWORD n = SearchPathA(nullptr, name, nullptr, sizeof voll, voll, nullptr);
    // With too small a buffer the call returns the size needed, which is treated as not found.
    return n > 0 && n < sizeof voll ? std::string(voll) : std::string();
}

}  // namespace

// The list is static and refilled on each call, so the caller owns nothing, and a later call
// overwrites the names returned earlier. The plain names and mgs.exe go in without a look at
// whether they exist.
const char* const* plat_ghostscript_namen(size_t* anzahl) {
    static GS_LISTE l;
    l.n = 0;
    dazu(l, "gswin32c.exe");
    dazu(l, "gswin64c.exe");
    const int VERSIONEN = 16;
    GS_VERSION v[VERSIONEN];
    int n = 0;
    gpl_ghostscript(HKEY_CURRENT_USER, 0, v, &n, VERSIONEN);
    gpl_ghostscript(HKEY_LOCAL_MACHINE, 0, v, &n, VERSIONEN);
    // Lets a 32-bit build see the 64-bit keys as well. Where both views are the same, the versions
    // come twice and dazu drops the repeats.
    gpl_ghostscript(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, v, &n, VERSIONEN);
    // Newest version first, over all the roots together.
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k)
            if (neuer(v[k].version, v[i].version)) std::swap(v[i], v[k]);
    for (int i = 0; i < n; ++i) dazu(l, v[i].programm);
    dazu(l, "mgs.exe");
    // TeX Live: ROOT\bin\windows\kpsewhich.exe (bin\win32 before 2023).
    std::string kpse = auf_dem_pfad("kpsewhich.exe");
    // Cuts three parts off the end: the file name, "windows" and "bin", which leaves ROOT. A path
    // with too few parts becomes empty and is skipped.
    for (int stufe = 0; stufe < 3 && !kpse.empty(); ++stufe) {
        size_t s = kpse.find_last_of("\\/");
        kpse = s == std::string::npos ? std::string() : kpse.substr(0, s);
    }
    if (!kpse.empty()) {
        std::string tlgs = kpse + "\\tlpkg\\tlgs\\bin\\gswin32c.exe";
        if (GetFileAttributesA(tlgs.c_str()) != INVALID_FILE_ATTRIBUTES) dazu(l, tlgs);
    }
    *anzahl = (size_t)l.n;
    return l.zeiger;
}
