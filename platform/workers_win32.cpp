// Worker processes on Windows: the program started again (CreateProcess,
// no command interpreter) with its order on the command line; its records
// go to a temporary file that the parent reads when it has ended.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/win32_command.h"
#include "platform/workers.h"

// Runs this program's own executable as a worker and gathers the results. plat_worker_starten
// leaves a process handle and a file name in the PLAT_WORKER; plat_worker_sammeln uses up both, so
// a started set can be gathered only once. It goes through the workers in vector order, not in the
// order they finish, and passes on each one's records in a single call.
int plat_prozessoren() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? (int)info.dwNumberOfProcessors : 1;
}

int plat_temp_datei() {
    char ordner[MAX_PATH], name[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, ordner);
    if (n == 0 || n >= MAX_PATH || !GetTempFileNameA(ordner, "bwj", 0, name)) return -1;
    // GetTempFileNameA with 0 has already created the file, so CREATE_ALWAYS opens that one again,
    // now to vanish when its handle is closed.
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    int fd = _open_osfhandle((intptr_t)h, _O_RDWR | _O_BINARY);
    // On success the descriptor owns the handle, and closing it closes both; only a failure leaves
    // the handle to be closed here.
    if (fd < 0) CloseHandle(h);
    return fd;
}

bool plat_worker_mit_auftrag() { return true; }

namespace {

// The worker's standard handles: all the null device.
HANDLE null_geraet() {
    // TRUE makes the handle inheritable; without it the worker could not use it as a standard
    // handle.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                       0, nullptr);
}

bool prozess_starten(std::string& cmd, PROCESS_INFORMATION* pi) {
    HANDLE nul = null_geraet();
    STARTUPINFOA si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    std::memset(pi, 0, sizeof *pi);
    BOOL ok = CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, pi);
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    return ok != 0;
}

std::string datei_lesen(const std::string& name) {
    std::string text;
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return text;
    char puffer[65536];
    for (size_t n; (n = std::fread(puffer, 1, sizeof puffer, f)) > 0;) text.append(puffer, n);
    std::fclose(f);
    return text;
}

}  // namespace

int plat_worker_starten(const std::string& auftrag, const std::vector<std::string>& aufruf,
                        const std::vector<PLAT_WORKER>&, PLAT_WORKER* w, int*) {
    char exe[MAX_PATH], ordner[MAX_PATH], datei[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, MAX_PATH);
    DWORD t = GetTempPathA(MAX_PATH, ordner);
    // A length of MAX_PATH or more means the path did not fit, and a cut path must not be started.
    if (n == 0 || n >= MAX_PATH || t == 0 || t >= MAX_PATH || !GetTempFileNameA(ordner, "bwj", 0, datei)) return -1;
    std::string cmd;
    win32_quote_arg(cmd, exe);
    // Order and file name form one argument, joined by a comma, ahead of the caller's own
    // arguments; aufruf[0] is dropped because exe takes its place.
    win32_quote_arg(cmd, (auftrag + "," + datei).c_str());
    for (size_t a = 1; a < aufruf.size(); a++) win32_quote_arg(cmd, aufruf[a].c_str());
    PROCESS_INFORMATION pi;
    if (!prozess_starten(cmd, &pi)) {
        DeleteFileA(datei);
        return -1;
    }
    CloseHandle(pi.hThread);
    w->prozess = (intptr_t)pi.hProcess;
    w->datei = datei;
    return 1;
}

bool plat_worker_sammeln(std::vector<PLAT_WORKER>& w, PLAT_WORKER_EINGANG eingang, void* ziel) {
    bool gut = true;
    for (size_t i = 0; i < w.size(); i++) {
        HANDLE h = (HANDLE)w[i].prozess;
        DWORD code = 1;
        // A failed worker only clears the result: the loop goes on, so that the other handles are
        // closed and their files deleted too.
        if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(h, &code) || code != 0)
            gut = false;
        CloseHandle(h);
        std::string text = datei_lesen(w[i].datei);
        DeleteFileA(w[i].datei.c_str());
        eingang(ziel, i, text.data(), text.size());
    }
    return gut;
}
