// Placeholder: to be replaced by the real module.
#include "platform/platform.h"
#include "core/dvi_doc.h"

FHANDLE plat_open_read(const char* name) { return 0; }
FHANDLE plat_open_rw(const char* name) { return 0; }
FHANDLE plat_create(const char* name) { return 0; }
int32_t plat_seek(FHANDLE h, int32_t offset, int mode) { return 0; }
int32_t plat_read(FHANDLE h, int32_t count, void* buf) { return 0; }
int32_t plat_write(FHANDLE h, int32_t count, const void* buf) { return 0; }
int plat_close(FHANDLE h) { return 0; }
int plat_exists(const char* name) { return 0; }
int plat_full_path(const char* name, char* out, int size) { return 0; }
PDIR plat_find_first(const char* dir, PLAT_DIRENT* e) { return 0; }
int plat_find_next(PDIR d, PLAT_DIRENT* e) { return 0; }
void plat_find_close(PDIR d) {}
MHANDLE plat_global_alloc(uint32_t bytes) { return 0; }
void* plat_global_lock(MHANDLE h) { return 0; }
void plat_global_unlock(MHANDLE h) {}
MHANDLE plat_global_handle(const void* locked) { return 0; }
void plat_global_free(MHANDLE h) {}
uint32_t plat_largest_free(uint32_t wanted) { return 0; }
void* plat_alloc(size_t bytes) { return 0; }
void plat_free(void* p) {}
void plat_set_memory_budget(size_t bytes) {}
size_t plat_memory_in_use() { return 0; }
int plat_load_string(int nr, char* buf, int size) { return 0; }
int plat_message_box(const char* text, int kind) { return 0; }
void plat_capture_boxes(int on, int answer) {}
int plat_captured_count() { return 0; }
const PLAT_BOX* plat_captured_box(int i) { return 0; }
void plat_clear_captured() {}
void plat_set_info_text(const char* text) {}
const char* plat_info_text() { return 0; }
int plat_yield() { return 0; }
void plat_abandon_after(long count) {}
long plat_yield_count() { return 0; }
int plat_set_cursor(int id) { return 0; }
