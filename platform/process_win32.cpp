// Starting a program on Windows: CreateProcess with the arguments quoted
// as the C runtime splits them again, no command interpreter. A job object
// holds the program and whatever it starts, so that a program that does
// not end in time is ended with all of them.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/win32_command.h"

namespace {

HANDLE null_device() {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                       OPEN_EXISTING, 0, nullptr);
}

void read_available(HANDLE pipe, char* out, int size, int* fill) {
    DWORD avail = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
        // Straight into out while it has room (a page image is megabytes);
        // what does not fit is read and dropped.
        char buf[4096];
        DWORD n = 0;
        int room = size - 1 - *fill;
        bool direkt = room > 0;
        DWORD wieviel = direkt ? (avail < (DWORD)room ? avail : (DWORD)room) : (avail < sizeof buf ? avail : sizeof buf);
        if (!ReadFile(pipe, direkt ? out + *fill : buf, wieviel, &n, nullptr) || n == 0) return;
        if (direkt) *fill += (int)n;
    }
}

}  // namespace

int plat_run_program(const char* const* argv, int32_t max_ms, char* out, int size) {
    return plat_run_program_in(nullptr, argv, max_ms, out, size);
}


int plat_run_program_in(const char* ordner, const char* const* argv, int32_t max_ms, char* out, int size) {
    if (out && size > 0) out[0] = 0;
    if (!argv || !argv[0] || !argv[0][0]) return PROG_FEHLT;
    std::string cmd;
    for (const char* const* a = argv; *a; ++a) win32_quote_arg(cmd, *a);

    HANDLE nul = null_device();
    HANDLE lesen = nullptr, schreiben = nullptr;
    if (out && size > 0) {
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        if (!CreatePipe(&lesen, &schreiben, &sa, 0)) lesen = schreiben = nullptr;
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
    BOOL ok = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                             nullptr, ordner, &si, &pi);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    if (schreiben) CloseHandle(schreiben);
    if (!ok) {
        if (lesen) CloseHandle(lesen);
        if (job) CloseHandle(job);
        return PROG_FEHLT;
    }
    if (job) AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
    CloseHandle(pi.hThread);

    DWORD start = GetTickCount();
    DWORD limit = max_ms > 0 ? (DWORD)max_ms : 0;
    int fill = 0;
    bool ended = false;
    for (;;) {
        if (lesen) read_available(lesen, out, size, &fill);
        DWORD used = GetTickCount() - start;
        DWORD wait = used >= limit ? 0 : limit - used;
        if (WaitForSingleObject(pi.hProcess, wait < 20 ? wait : 20) == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (used >= limit) break;
    }
    if (lesen) {
        read_available(lesen, out, size, &fill);
        CloseHandle(lesen);
        out[fill] = 0;
    }
    int result;
    if (!ended) {
        if (job) TerminateJobObject(job, 1);
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
        result = PROG_ZEIT;
    } else {
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        result = code == 0 ? PROG_OK : PROG_FEHLER;
    }
    CloseHandle(pi.hProcess);
    if (job) CloseHandle(job);
    return result;
}

int plat_scratch_dir(char* out, int size) {
    char tmp[MAX_PATH + 1];
    DWORD n = GetTempPathA(sizeof tmp, tmp);
    if (n == 0 || n > MAX_PATH) return 0;
    static unsigned zaehler;
    for (int versuch = 0; versuch < 100; versuch++) {
        std::string p = std::string(tmp) + "blattwerk." + std::to_string(GetCurrentProcessId()) + "." +
                        std::to_string(zaehler++);
        if ((int)p.size() >= size) return 0;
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
        FindClose(h);
    }
    RemoveDirectoryA(ordner);
}

void plat_env_vorgabe(const char* name, const char* wert) {
    if (GetEnvironmentVariableA(name, nullptr, 0) == 0) SetEnvironmentVariableA(name, wert);
}

namespace {

const int GS_NAMEN = 24;
const int GS_PFAD = MAX_PATH;

struct GS_LISTE {
    char namen[GS_NAMEN][GS_PFAD];
    const char* zeiger[GS_NAMEN];
    int n;
};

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
        long x = std::strtol(p, const_cast<char**>(&p), 10), y = std::strtol(q, const_cast<char**>(&q), 10);
        if (x != y) return x > y;
        if (*p == '.') ++p;
        if (*q == '.') ++q;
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
    for (DWORD i = 0; *n < max; ++i) {
        char name[256];
        DWORD laenge = sizeof name;
        if (RegEnumKeyExA(h, i, name, &laenge, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        char dll[MAX_PATH];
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
        bool w64 = pfad.find("64", schnitt) != std::string::npos;
        v[(*n)++] = GS_VERSION{name, pfad.substr(0, schnitt + 1) + (w64 ? "gswin64c.exe" : "gswin32c.exe")};
    }
    RegCloseKey(h);
}

// A program on the path, with its full name; empty when it is not there.
std::string auf_dem_pfad(const char* name) {
    char voll[MAX_PATH];
    DWORD n = SearchPathA(nullptr, name, nullptr, sizeof voll, voll, nullptr);
    return n > 0 && n < sizeof voll ? std::string(voll) : std::string();
}

}  // namespace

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
    gpl_ghostscript(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, v, &n, VERSIONEN);
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k)
            if (neuer(v[k].version, v[i].version)) std::swap(v[i], v[k]);
    for (int i = 0; i < n; ++i) dazu(l, v[i].programm);
    dazu(l, "mgs.exe");
    // TeX Live: ROOT\bin\windows\kpsewhich.exe (bin\win32 before 2023).
    std::string kpse = auf_dem_pfad("kpsewhich.exe");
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
