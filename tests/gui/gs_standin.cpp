// A stand-in for Ghostscript in the GUI tests, where the Wine prefix has
// none. It writes down how it was started, one "key: value" line each,
// into the file named by BW_GS_PROTOKOLL: its arguments, its current
// folder, TEMP, TMP and TMPDIR, and the entries of its current folder.
// A file argument that begins with "%pipe%" is what the real Ghostscript
// would open as a pipe to a command: the stand-in notes "pipe:" instead
// of running it. It prints no image and fails, so the figure is framed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char** argv) {
    const char* ziel = std::getenv("BW_GS_PROTOKOLL");
    if (!ziel) return 2;
    FILE* f = std::fopen(ziel, "ab");
    if (!f) return 2;
    for (int i = 1; i < argc; ++i) {
        std::fprintf(f, "arg: %s\n", argv[i]);
        if (std::strncmp(argv[i], "%pipe%", 6) == 0) std::fprintf(f, "pipe: %s\n", argv[i] + 6);
    }
    char ordner[MAX_PATH + 1];
    if (GetCurrentDirectoryA(sizeof ordner, ordner)) std::fprintf(f, "cwd: %s\n", ordner);
    for (const char* n : {"TEMP", "TMP", "TMPDIR"}) {
        const char* w = std::getenv(n);
        std::fprintf(f, "%s: %s\n", n, w ? w : "");
    }
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA("*", &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(e.cFileName, ".") != 0 && std::strcmp(e.cFileName, "..") != 0)
                std::fprintf(f, "entry: %s\n", e.cFileName);
        } while (FindNextFileA(h, &e));
        FindClose(h);
    }
    std::fprintf(f, "end\n");
    std::fclose(f);
    return 1;
}
