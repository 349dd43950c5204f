// The editor's command line from the setting EDITOR: split into its
// arguments (blanks separate, double quotes group), %f replaced by the
// source file, %l by the line, %% by a single %.
#pragma once
#include <cstdint>

const int EDITOR_ARGUMENTE = 32;

struct EDITOR_AUFRUF {
    char puffer[2048];
    const char* argv[EDITOR_ARGUMENTE + 1];  // ended by a null pointer
    int argc;
};

// A file name from a DVI file that may reach the editor: no quotes and
// no control characters.
bool src_name_zulaessig(const char* datei);

// 1: `a` holds the editor's arguments. 0: no editor is set. -1: not
// possible, with the text that says why in `warum`: a file name that is
// not allowed, an unclosed quote, too many or too long arguments, or an
// editor that is a batch file (it would run through the command
// interpreter).
int16_t editor_aufruf(const char* editor, const char* datei, int32_t zeile, EDITOR_AUFRUF* a, const char** warum);
