// A stand-in for the user's editor in the GUI tests: writes the arguments
// it was started with, one per line, to "editor_args.txt" in its current
// directory (the viewer's), and ends.
#include <cstdio>

int main(int argc, char** argv) {
    FILE* f = std::fopen("editor_args.txt.neu", "wb");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
    // Complete before it can be seen.
    std::remove("editor_args.txt");
    return std::rename("editor_args.txt.neu", "editor_args.txt") == 0 ? 0 : 1;
}
