// Placeholder: to be replaced by the real module.
#include "core/runtime.h"
#include "core/dvi_doc.h"

// Each function here ignores its arguments and has no effect: those with a result return 0, the
// others simply return, so nothing is read, written, shown or printed through them.
FHANDLE Fcreate(const char* name, int16_t attr) { return 0; }
FHANDLE Fopen(const char* name, int16_t attr) { return 0; }
int32_t Fseek(int32_t offset, FHANDLE hdl, int16_t mode) { return 0; }
// A count of 0 differs from any positive request, which a caller comparing the two, as vorlauf
// does, takes for a failed read.
int32_t Fread(FHANDLE hdl, int32_t count, void* buf) { return 0; }
int32_t Fwrite(FHANDLE hdl, int32_t count, const void* buf) { return 0; }
int16_t Fclose(FHANDLE hdl) { return 0; }
// lies_parameterdatei goes on only with a 1, so with this answer it leaves the settings as they
// are.
int16_t Fattrib(const char* name, int16_t a, int16_t b) { return 0; }
void load_text(int16_t was, char* buf) {}
void Warning(int16_t was) {}
int16_t Frage(int16_t was, int16_t def) { return 0; }
int32_t Error(int16_t was, int32_t ret) { return 0; }
void Tos_Fatal(DVI_DOC* doc, int32_t i, int16_t was) {}
void add_info(DVI_DOC* doc, const char* str) {}
void Message(DVI_DOC* doc, const char* str) {}
void WriteLN(DVI_DOC* doc, const char* str) {}
int LetTheOtherDoSomething() { return 0; }
int mouse_form(int cursor) { return 0; }
int16_t job_window(int16_t attr, const char* name, const char* info, int16_t slidew) { return 0; }
int16_t is_job_window() { return 0; }
void end_job_window() {}
int16_t drucke_von_bis(DVI_DOC* doc, int32_t start, int32_t ende, int16_t double_it, int16_t unsort) { return 0; }
