// The parameter file and its character and line primitives.
#pragma once
#include <cstdint>

#include "platform/platform.h"

const int32_t DATEI_ENDE = 0xFF1A;  // Fcharget's end marker (-230 in 16 bits)
// Size of a line buffer for read_datei_str: it stores at most 255
// characters of a line and skips the rest.
const int ZEILEN_PUFFER = 256;

int32_t Fcharget(FHANDLE hdl);
int32_t Fcharput(FHANDLE hdl, int32_t chr);
int16_t read_datei_str(FHANDLE fh, char* str);
void write_datei_str(FHANDLE fh, const char* str);
void read_part_str(char* dest, char** src, int16_t len, int16_t number);
int16_t read_parameter_datei(const char* para_dat);
int16_t write_parameter_datei(const char* datei);
