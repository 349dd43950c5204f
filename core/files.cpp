// File primitives with the call names of the old system, over the
// platform's file operations. Failures show only in the results.
#include "core/runtime.h"

FHANDLE Fcreate(const char* name, int16_t) { return plat_create(name); }

FHANDLE Fopen(const char* name, int16_t attr) {
    return attr == 2 ? plat_open_rw(name) : plat_open_read(name);
}

int32_t Fseek(int32_t offset, FHANDLE hdl, int16_t mode) { return plat_seek(hdl, offset, mode); }

int32_t Fread(FHANDLE hdl, int32_t count, void* buf) { return plat_read(hdl, count, buf); }

int32_t Fwrite(FHANDLE hdl, int32_t count, const void* buf) { return plat_write(hdl, count, buf); }

int16_t Fclose(FHANDLE hdl) { return static_cast<int16_t>(plat_close(hdl)); }

int16_t Fattrib(const char* name, int16_t, int16_t) { return plat_exists(name) ? 1 : -33; }
