// Placeholder: to be replaced by the real module.
#include "config/param_file.h"
#include "core/dvi_doc.h"

// Each function here does nothing and returns 0 if it returns a value; output arguments stay
// untouched, and callers of read_parameter_datei and write_parameter_datei see failure.
int32_t Fcharget(FHANDLE hdl) { return 0; }
int32_t Fcharput(FHANDLE hdl, int32_t chr) { return 0; }
int16_t read_datei_str(FHANDLE fh, char* str) { return 0; }
void write_datei_str(FHANDLE fh, const char* str) {}
void read_part_str(char* dest, char** src, int16_t len, int16_t number) {}
int16_t read_parameter_datei(const char* para_dat) { return 0; }
int16_t write_parameter_datei(const char* datei) { return 0; }
