// Command lines for CreateProcess, built from single arguments (portable
// string work: platform/common/command_line.cpp).
#pragma once
#include <string>

// Appends arg to cmd (after a blank unless cmd is empty), quoted so that
// CommandLineToArgvW and the C runtime read it back unchanged.
void win32_quote_arg(std::string& cmd, const char* arg);
