// A stand-in for Ghostscript's console program (gswin32c.exe) in the tests
// of the Win32 build under Wine: it hands its arguments to the host's
// Ghostscript (BW_HOST_GS), names of existing files made Unix names, and
// passes Ghostscript's standard output through; its exit status is
// Ghostscript's.
//
// Wine starts a Unix program from CreateProcess, but neither waits for it
// nor learns its exit status, and a pipe handed to it breaks as soon as
// this side closes its end. So a shell runs Ghostscript with its output
// into a file and then writes the exit status to a second one; once that
// is there, the output is passed on.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32_command.h"

namespace {

// Wine's own name conversions (kernel32); memory from the process heap.
typedef char*(CDECL* UNIX_NAME)(LPCWSTR);
typedef WCHAR*(CDECL* DOS_NAME)(LPCSTR);
UNIX_NAME unix_name_fn;
DOS_NAME dos_name_fn;

std::string unix_name(const char* dos) {
    WCHAR w[MAX_PATH * 2];
    if (!MultiByteToWideChar(CP_ACP, 0, dos, -1, w, MAX_PATH * 2)) return "";
    char* u = unix_name_fn(w);
    if (!u) return "";
    std::string s = u;
    HeapFree(GetProcessHeap(), 0, u);
    return s;
}

std::string dos_name(const char* unix) {
    WCHAR* w = dos_name_fn(unix);
    if (!w) return "";
    char a[MAX_PATH * 2];
    int n = WideCharToMultiByte(CP_ACP, 0, w, -1, a, sizeof a, nullptr, nullptr);
    HeapFree(GetProcessHeap(), 0, w);
    return n > 0 ? a : "";
}

// The file names among the arguments (not options) in Unix form.
std::string argument(const char* a) {
    if (a[0] == '-' || GetFileAttributesA(a) == INVALID_FILE_ATTRIBUTES) return a;
    std::string u = unix_name(a);
    return u.empty() ? a : u;
}

bool da(const char* pfad) { return GetFileAttributesA(pfad) != INVALID_FILE_ATTRIBUTES; }

// The file's bytes to our standard output.
bool weiterreichen(const char* pfad) {
    HANDLE ein = CreateFileA(pfad, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (ein == INVALID_HANDLE_VALUE) return false;
    HANDLE aus = GetStdHandle(STD_OUTPUT_HANDLE);
    char puffer[65536];
    DWORD n = 0, geschrieben = 0;
    bool ok = true;
    while (ok && ReadFile(ein, puffer, sizeof puffer, &n, nullptr) && n > 0)
        for (DWORD ab = 0; ok && ab < n; ab += geschrieben)
            ok = WriteFile(aus, puffer + ab, n - ab, &geschrieben, nullptr) && geschrieben > 0;
    CloseHandle(ein);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    HMODULE k = GetModuleHandleA("kernel32.dll");
    unix_name_fn = (UNIX_NAME)(void*)GetProcAddress(k, "wine_get_unix_file_name");
    dos_name_fn = (DOS_NAME)(void*)GetProcAddress(k, "wine_get_dos_file_name");
    if (!unix_name_fn || !dos_name_fn) {
        std::fprintf(stderr, "gswin32c (stand-in): runs under Wine only\n");
        return 2;
    }
    // The shell's two files: Ghostscript's output, and its status once it has ended.
    char ordner[MAX_PATH], name[MAX_PATH];
    if (!GetTempPathA(sizeof ordner, ordner) || !GetTempFileNameA(ordner, "gs", 0, name)) return 2;
    std::string ausgabe = std::string(name) + ".aus", status = std::string(name) + ".st";

    std::string cmd;
    win32_quote_arg(cmd, dos_name("/bin/sh").c_str());
    win32_quote_arg(cmd, "-c");
    // Ghostscript bounded by the shell too: a stand-in ended by its caller
    // leaves it running.
    win32_quote_arg(cmd, "aus=$1 st=$2; shift 2; timeout 120 \"$@\" >\"$aus\"; echo $? >\"$st.neu\"; mv \"$st.neu\" \"$st\"");
    win32_quote_arg(cmd, "sh");
    win32_quote_arg(cmd, unix_name(name).append(".aus").c_str());
    win32_quote_arg(cmd, unix_name(name).append(".st").c_str());
    win32_quote_arg(cmd, BW_HOST_GS);
    for (int i = 1; i < argc; ++i) win32_quote_arg(cmd, argument(argv[i]).c_str());

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);  // the shell says nothing on ours
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
    int ergebnis = 2;
    if (CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        if (pi.hProcess) CloseHandle(pi.hProcess);
        if (pi.hThread) CloseHandle(pi.hThread);
        // Whoever started us bounds the wait; this bound is for a run by hand.
        for (DWORD start = GetTickCount(); !da(status.c_str()) && GetTickCount() - start < 130000;) Sleep(5);
        if (FILE* f = std::fopen(status.c_str(), "r")) {
            if (std::fscanf(f, "%d", &ergebnis) != 1) ergebnis = 2;
            std::fclose(f);
        }
        if (!weiterreichen(ausgabe.c_str())) ergebnis = 2;
    } else {
        std::fprintf(stderr, "gswin32c (stand-in): cannot start %s\n", BW_HOST_GS);
    }
    for (const std::string& f : {std::string(name), ausgabe, status}) DeleteFileA(f.c_str());
    return ergebnis;
}
