// The protocol: lines built from pieces, shown in the info line and
// appended to the document's protocol file.
#include <cstdio>
#include <cstring>

#include "core/dvi_doc.h"
#include "core/recording.h"
#include "core/runtime.h"

namespace {

const int INFO_SIZE = 128;
int echo_stderr = 0;

void write_protocol(DVI_DOC* doc, const char* str, size_t len) {
    if (doc == nullptr || doc->ph == 0 || doc->ph == INVALID_FHANDLE || len == 0) return;
    Fwrite(doc->ph, static_cast<int32_t>(len), str);  // a failed write is ignored
}

void echo(const char* str, bool line_end) {
    if (!echo_stderr) return;
    if (str != nullptr) std::fputs(str, stderr);
    if (line_end) {
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

}  // namespace

void protokoll_auf_stderr(int an) { echo_stderr = an != 0; }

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
