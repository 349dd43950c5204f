// The command dispatcher: options and file names of a command string.
#pragma once
#include <cstdint>

struct DVI_DOC;

int16_t process_cmd(int16_t argc, char* argument_v, uintptr_t hwnd);
// The same for a command line that another start of the program handed
// on: a file whose document is open already is brought to the front (and
// read again when it changed) instead of opened a second time.
int16_t process_cmd_von_aussen(char* argument_v, uintptr_t hwnd);
// The document made last by process_cmd, or null (for the tools).
DVI_DOC* last_doc();
// What open_doc returned for that document (0 when there is none).
int16_t last_open_result();
