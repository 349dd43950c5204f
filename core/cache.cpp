// The document's file cache (the whole file, or the bytes of one page) and
// the byte-at-a-time stream reader of forward page scans.
#include "core/cache.h"

#include <cstring>

#include "core/alloc_retry.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"

uint8_t* scache;
int32_t sclen;
int32_t sposition;
int64_t dvi_bytes_gelesen;

// One call per read: the page table of a long file takes one read per page.
int32_t dvi_lesen(FHANDLE fh, int32_t pos, int32_t n, void* ziel) {
    if (fh == INVALID_FHANDLE) return -1;
    int32_t r = plat_read_at(fh, pos, n, ziel);
    if (r > 0) dvi_bytes_gelesen += r;
    return r;
}

namespace {

const int32_t SCACHE_LEN = 4096;

bool zeigt_in(const uint8_t* p, const uint8_t* anfang, int32_t len) {
    if (!p || !anfang || len <= 0) return false;
    uintptr_t a = (uintptr_t)anfang, x = (uintptr_t)p;
    return x >= a && x < a + (uintptr_t)len;
}

void fill_whole(DVI_DOC* doc, int32_t start) {
    if (!doc->cache) doc->cache = (uint8_t*)plat_global_lock(doc->cache_hdl);
    doc->fpos = 0;
    if (!doc->cache) {
        doc->cp = doc->cache_end = nullptr;
        return;
    }
    doc->cache_end = doc->cache + doc->clen;
    // An offset outside the file leaves nothing to read.
    doc->cp = (start >= 0 && start <= doc->clen) ? doc->cache + start : doc->cache_end;
}

void fill_page(DVI_DOC* doc, int32_t start, int32_t laenge) {
    if (doc->cache) plat_free(doc->cache);
    doc->cache = doc->cp = doc->cache_end = nullptr;
    FHANDLE h = doc->fh ? doc->fh : Fopen(doc->datei, 0);
    // No more than the file holds from start: a damaged page length must
    // not make a huge buffer.
    int32_t datei_laenge = Fseek(0, h, 2);
    if (Fseek(start, h, 0) < 0) Tos_Fatal(doc, 0, 3240);
    int32_t len = laenge > 0 ? laenge : 0;
    if (datei_laenge >= 0 && start >= 0 && len > datei_laenge - start)
        len = datei_laenge > start ? datei_laenge - start : 0;
    doc->cache = (uint8_t*)alloc_retry(doc, (size_t)len + 1, 32000);
    int32_t gelesen = 0;
    if (doc->cache && len > 0 && h != INVALID_FHANDLE) {
        gelesen = dvi_lesen(h, start, len, doc->cache);
        if (gelesen < 0) gelesen = 0;
        if (gelesen > len) gelesen = len;
    }
    if (h != INVALID_FHANDLE) Fclose(h);
    doc->fh = 0;
    doc->fpos = start;
    if (doc->cache) {
        doc->cp = doc->cache;
        doc->cache_end = doc->cache + gelesen;
    }
}

// Refills the stream buffer from the file at sposition; false at the end,
// on a read error or an abandon request.
bool refill(DVI_DOC* doc, uint8_t** ptr) {
    if (!doc->fh) {
        FHANDLE h = Fopen(doc->datei, 0);
        if (h == INVALID_FHANDLE) return false;
        doc->fh = h;
    }
    sclen = 0;
    sclen = dvi_lesen(doc->fh, sposition, SCACHE_LEN, scache);
    if (sclen < 0) sclen = 0;
    *ptr = scache;
    if (LetTheOtherDoSomething()) return false;
    return sclen > 0;
}

}  // namespace

void fill_cache(DVI_DOC* doc, int32_t start, int32_t laenge) {
    if (doc->cache_all)
        fill_whole(doc, start);
    else
        fill_page(doc, start, laenge);
}

void readstr(DVI_DOC* doc, int32_t lng, char* str) {
    int32_t n = lng > 0 ? lng : 0;
    int32_t da = (doc->cp && doc->cache_end && doc->cache_end > doc->cp) ? (int32_t)(doc->cache_end - doc->cp) : 0;
    int32_t k = n < da ? n : da;
    if (k > 0) std::memcpy(str, doc->cp, (size_t)k);
    if (n > k) std::memset(str + k, 0, (size_t)(n - k));
    if (k > 0) doc->cp += k;
    str[n] = 0;
}

int16_t sgetchar(DVI_DOC* doc, uint8_t** ptr) {
    if (doc->cache_all && sposition < doc->clen && zeigt_in(*ptr, doc->cache, doc->clen)) {
        ++sposition;
        return *(*ptr)++;
    }
    if (!scache) {
        scache = (uint8_t*)alloc_retry(doc, SCACHE_LEN, 16000);
        if (!scache) return -1;
        sclen = SCACHE_LEN;
        *ptr = scache + sclen;
    }
    if (!zeigt_in(*ptr, scache, sclen)) {
        if (!refill(doc, ptr)) return -1;
    }
    ++sposition;
    return *(*ptr)++;
}

void sgetmulti(DVI_DOC* doc, uint8_t** ptr, uint8_t* ziel, int32_t len) {
    for (int32_t i = 0; i < len; ++i) ziel[i] = (uint8_t)(sgetchar(doc, ptr) & 0xFF);
}

void free_scache() {
    if (scache) plat_free(scache);
    scache = nullptr;
    sclen = 0;
}
