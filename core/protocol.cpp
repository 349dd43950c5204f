// The protocol: lines built from pieces, shown in the info line and
// appended to the document's protocol file.
#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/recording.h"
#include "core/runtime.h"

namespace {

const int INFO_SIZE = 128;
int echo_stderr = 0;  // PROTOKOLL_AUS, PROTOKOLL_ALLES or PROTOKOLL_MELDUNGEN
bool still = false;   // the line being written is left out of the reports

// The reports: a line is gathered from its pieces and written once, the
// first time it comes; the lines written are kept by a hash of their text.
const int ZEILE_SIZE = 512;
const int GESAGT_SIZE = 4096;
char zeile[ZEILE_SIZE];
int zeile_len = 0;
uint32_t gesagt[GESAGT_SIZE];
int gesagt_zahl = 0;

uint32_t hash(const char* text, int len) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < len; i++) h = (h ^ (uint8_t)text[i]) * 16777619u;
    return h;
}

// True the first time a line comes (or when no more lines can be kept).
bool neu(const char* text, int len) {
    uint32_t h = hash(text, len);
    for (int i = 0; i < gesagt_zahl; i++)
        if (gesagt[i] == h) return false;
    if (gesagt_zahl < GESAGT_SIZE) gesagt[gesagt_zahl++] = h;
    return true;
}

void write_protocol(DVI_DOC* doc, const char* str, size_t len) {
    if (doc == nullptr || doc->ph == 0 || doc->ph == INVALID_FHANDLE || len == 0) return;
    Fwrite(doc->ph, static_cast<int32_t>(len), str);  // a failed write is ignored
}

void melden(const char* str, bool line_end) {
    for (const char* p = str; p && *p && zeile_len < ZEILE_SIZE - 1; p++) zeile[zeile_len++] = *p;
    if (!line_end) return;
    if (!still && zeile_len > 0 && neu(zeile, zeile_len)) {
        std::fwrite(zeile, 1, (size_t)zeile_len, stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    zeile_len = 0;
    still = false;
}

void echo(const char* str, bool line_end) {
    if (echo_stderr == PROTOKOLL_MELDUNGEN) return melden(str, line_end);
    if (line_end) still = false;
    if (echo_stderr != PROTOKOLL_ALLES) return;
    if (str != nullptr) std::fputs(str, stderr);
    if (line_end) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

}  // namespace

void protokoll_auf_stderr(int an) {
    echo_stderr = an == PROTOKOLL_ALLES || an == PROTOKOLL_MELDUNGEN ? an : PROTOKOLL_AUS;
    still = false;
    zeile_len = 0;
    gesagt_zahl = 0;
}

void protokoll_still() {
    if (!nimmt_auf()) still = true;
}

// Keeps the printable bytes; the buffer always ends with a zero byte.
void add_info(DVI_DOC* doc, const char* str) {
    if (doc == nullptr || doc->info == nullptr) return;
    if (doc->info_len <= 0) {
        std::memset(doc->info, 0, INFO_SIZE);
        doc->info_len = 0;
    }
    if (str == nullptr) return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(str);
         *p != 0 && doc->info_len < INFO_SIZE - 1; p++) {
        if (*p >= 32) doc->info[doc->info_len++] = static_cast<char>(*p);
    }
}

void Message(DVI_DOC* doc, const char* str) {
    if (nimmt_auf()) return aufnahme_eintrag('M', str);
    echo(str, false);
    if (doc == nullptr) return;
    add_info(doc, str);
    if (str != nullptr) write_protocol(doc, str, std::strlen(str));
}

void WriteLN(DVI_DOC* doc, const char* str) {
    if (nimmt_auf()) return aufnahme_eintrag('W', str);
    echo(str, true);
    if (doc == nullptr) return;
    add_info(doc, str);
    if (doc->info != nullptr) plat_set_info_text_von(doc->wh, doc->info);
    doc->info_len = 0;
    if (str != nullptr) write_protocol(doc, str, std::strlen(str));
    write_protocol(doc, "\r\n", 2);
}
