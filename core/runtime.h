// Runtime services: file primitives in the call names of the old system,
// message boxes by string-table number filtered by the user level, the
// protocol (info line and protocol file), the yield and the cursor.
#pragma once
#include <cstdint>

#include "platform/platform.h"

struct DVI_DOC;

FHANDLE Fcreate(const char* name, int16_t attr);
FHANDLE Fopen(const char* name, int16_t attr);  // attr 2: read and write
int32_t Fseek(int32_t offset, FHANDLE hdl, int16_t mode);
int32_t Fread(FHANDLE hdl, int32_t count, void* buf);
int32_t Fwrite(FHANDLE hdl, int32_t count, const void* buf);
int16_t Fclose(FHANDLE hdl);
int16_t Fattrib(const char* name, int16_t a, int16_t b);  // 1 exists, -33 not

// Loads text `was` into buf (256 bytes); empty when the number has none.
void load_text(int16_t was, char* buf);

void Warning(int16_t was);
int16_t Frage(int16_t was, int16_t def);
// Frage with a text of its own (a message text with more said after it).
int16_t frage_text(const char* text, int16_t def);
int32_t Error(int16_t was, int32_t ret);
void Tos_Fatal(DVI_DOC* doc, int32_t i, int16_t was);
// The same for a file: the box names it on a line of its own after the
// text; the protocol line is the text alone (the tools name the file).
void Tos_Fatal_datei(DVI_DOC* doc, int16_t was, const char* datei);

// While a document is opened or a page read (a collection, which may
// nest), a message text is shown in a box at most once. box_erlaubt counts
// every request of a text and says whether its box may show; box_anzahl
// is the number of requests since the outermost collection began (and
// keeps it after its end, for the summary). sammlung_ende is true when
// the outermost one ended. All this holds when boxen_einmal is on (the
// viewer); off (the default, for the command-line tools) every box shows
// and nothing is summed up at the end.
void boxen_einmal(int an);
bool boxen_einmal_an();
void sammlung_anfang();
bool sammlung_ende();
bool sammlung_laeuft();
bool box_erlaubt(int16_t was);
int32_t box_anzahl(int16_t was);
// A font that was not found, for the one box at the end of a collection;
// the list keeps the first 32, the count all of them.
struct FEHLT_FONT {
    char name[32];
    int32_t dpi;
};
void font_fehlt(const char* name, int32_t dpi);
int32_t fehlende_anzahl();
const FEHLT_FONT* fehlender(int32_t i);

void add_info(DVI_DOC* doc, const char* str);
void Message(DVI_DOC* doc, const char* str);
void WriteLN(DVI_DOC* doc, const char* str);
// Echoes the protocol to standard error as well: not at all (the
// default), every piece and line, or as reports: each line once, the
// first time it comes, without the progress lines (the command-line tools).
const int PROTOKOLL_AUS = 0;
const int PROTOKOLL_ALLES = 1;
const int PROTOKOLL_MELDUNGEN = 2;
void protokoll_auf_stderr(int an);
// The protocol line written next tells of progress (a file, page or font
// read), or of what the command-line tool names in its own words: the
// reports leave it out.
void protokoll_still();

int LetTheOtherDoSomething();
int mouse_form(int cursor);
const int WAIT_CURSOR = 32514;
const int ARROW_CURSOR = 32512;

int16_t job_window(int16_t attr, const char* name, const char* info, int16_t slidew);
int16_t is_job_window();
void end_job_window();
