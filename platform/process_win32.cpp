// Starting a program on Windows: CreateProcess with the arguments quoted
// as the C runtime splits them again, no command interpreter. A job object
// holds the program and whatever it starts, so that a program that does
// not end in time is ended with all of them.
#include <windows.h>

#include <cstring>
#include <string>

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
        char buf[512];
        DWORD n = 0;
        if (!ReadFile(pipe, buf, avail < sizeof buf ? avail : sizeof buf, &n, nullptr) || n == 0) return;
        int room = size - 1 - *fill;
        int k = (int)n < room ? (int)n : room;
        if (k > 0) {
            std::memcpy(out + *fill, buf, (size_t)k);
            *fill += k;
        }
    }
}

}  // namespace

int plat_run_program(const char* const* argv, int32_t max_ms, char* out, int size) {
    return plat_run_program_in(nullptr, argv, max_ms, out, size);
}

const char* const* plat_ghostscript_namen(size_t* anzahl) {
    static const char* const NAMEN[] = {"gswin32c.exe", "gswin64c.exe"};
    *anzahl = sizeof NAMEN / sizeof NAMEN[0];
    return NAMEN;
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
