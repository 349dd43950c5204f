// Starting another program (the user's editor) directly, with a list of
// arguments: never through a command interpreter, so that no character of
// an argument can change what runs. The caller does not wait for it.
#pragma once
#include <cstddef>

// argv: the program, then its arguments, ended by a null pointer.
// 1 when the program was started, 0 when it could not be.
int plat_start_program(const char* const* argv);

// The Windows command line for argv: every argument enclosed in quotes
// where it needs them, with backslashes doubled before a quote, so that
// the C runtime of the started program splits it back into the same list.
// A program name holding a quote has no such form. false when it does not
// fit into `size` bytes or cannot be formed; out is then "".
bool plat_command_line(const char* const* argv, char* out, size_t size);
