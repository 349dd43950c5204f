// The command dispatcher: options and file names of a command string.
#pragma once
#include <cstdint>

struct DVI_DOC;

int16_t process_cmd(int16_t argc, char* argument_v, uintptr_t hwnd);
// The document made last by process_cmd, or null (for the tools).
DVI_DOC* last_doc();
// What open_doc returned for that document (0 when there is none).
int16_t last_open_result();
