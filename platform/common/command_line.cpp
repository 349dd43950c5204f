// The Windows command line for a list of arguments, by the rules with
// which the C runtime splits a command line into argv.
#include <cstring>
#include <string>

#include "platform/launch.h"
#include "platform/win32_command.h"

void win32_quote_arg(std::string& zeile, const char* a) {
    if (!zeile.empty()) zeile += ' ';
    if (a[0] != 0 && !std::strpbrk(a, " \t\n\v\"")) {
        zeile += a;
        return;
    }
    zeile += '"';
    size_t schraeg = 0;  // backslashes seen before the current character
    for (const char* p = a; *p; ++p) {
        if (*p == '\\') {
            ++schraeg;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        if (*p == '"') zeile.append(schraeg * 2 + 1, '\\');
        else zeile.append(schraeg, '\\');
        schraeg = 0;
        zeile += *p;
    }
    // Before the closing quote, backslashes are doubled too.
    zeile.append(schraeg * 2, '\\');
    zeile += '"';
}

bool plat_command_line(const char* const* argv, char* out, size_t size) {
    if (size == 0) return false;
    out[0] = 0;
    if (!argv || !argv[0] || argv[0][0] == 0) return false;
    // The program's name is taken up to the next quote, without escapes.
    if (std::strchr(argv[0], '"')) return false;
    std::string zeile;
    if (std::strpbrk(argv[0], " \t")) zeile = std::string("\"") + argv[0] + "\"";
    else zeile = argv[0];
    for (const char* const* a = argv + 1; *a; ++a) win32_quote_arg(zeile, *a);
    if (zeile.size() >= size) return false;
    std::memcpy(out, zeile.c_str(), zeile.size() + 1);
    return true;
}
