// Starting a program on Windows: CreateProcess with a quoted command line,
// no command interpreter in between.
#include <windows.h>

#include "platform/launch.h"
#include "platform/platform.h"

namespace {
// The longest command line CreateProcess takes.
const size_t ZEILE = 32768;
}  // namespace

int plat_start_program(const char* const* argv) {
    static char zeile[ZEILE];
    if (!plat_command_line(argv, zeile, sizeof zeile)) return 0;
    // The program by its full path: CreateProcess itself would look in
    // the current folder first.
    char programm[MAX_PATH + 1];
    if (plat_programm_finden(argv[0], programm, sizeof programm) != 1) return 0;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(programm, zeile, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 1;
}
