// bwrender's worker processes: the records of each worker (platform/
// workers.h), the messages of each page gathered from a file that stands
// in for standard error.
#include "tools/jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/page_bitmap.h"
#include "platform/workers.h"
#include "tools/display_headless.h"
#include "tools/text_out.h"

namespace {

// Both "Lade Font: NAME" and "Lade Font:(Ersatz für) NAME".
const char* const FONT_ZEILE = "Lade Font:";
#ifndef O_BINARY
const int O_BINARY = 0;  // POSIX files have no text mode
#endif

// This process as a worker started by --worker: its document, its share
// and the file of its records.
struct AUFTRAG {
    int dokument = -1;  // -1: not a worker
    int nr = 0, anzahl = 1;
    long offen = 0;  // the parent's characters missing, not yet reported
    std::string datei;
    int meldungen = -1;  // standard error, gathered from the start
};
AUFTRAG auftrag;
std::vector<std::string> aufruf;  // the arguments of this process

// Standard error into a file of its own; its content is taken after each
// task. -1 when no file could be made: the messages then go out directly.
int mitschrift_an() {
    std::fflush(stderr);
    int fd = plat_temp_datei();
    if (fd < 0 || dup2(fd, 2) < 0) return -1;
    return fd;
}

std::string mitschrift_nehmen(int fd) {
    std::fflush(stderr);
    std::string text;
    if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return text;
    char puffer[4096];
    for (int n; (n = (int)read(fd, puffer, sizeof puffer)) > 0;) text.append(puffer, (size_t)n);
    if (ftruncate(fd, 0) != 0) return text;
    lseek(fd, 0, SEEK_SET);
    return text;
}

bool alles_schreiben(int fd, const void* daten, size_t n) {
    const char* p = static_cast<const char*>(daten);
    while (n > 0) {
        int k = (int)write(fd, p, (unsigned)n);
        if (k <= 0) return false;
        p += k;
        n -= (size_t)k;
    }
    return true;
}

// Records of a worker: 'S', task, length, text; at the end 'E' and the
// figures.
struct ENDE_SATZ {
    int64_t seiten, render_ns, schreiben_ns, status, fehlt;
};

void satz_schreiben(int fd, size_t i, const std::string& text) {
    char kopf[1 + 2 * sizeof(uint64_t)];
    uint64_t a = i, b = text.size();
    kopf[0] = 'S';
    std::memcpy(kopf + 1, &a, sizeof a);
    std::memcpy(kopf + 1 + sizeof a, &b, sizeof b);
    alles_schreiben(fd, kopf, sizeof kopf);
    alles_schreiben(fd, text.data(), text.size());
}

// What the parent has of one worker: bytes not yet parsed, and whether
// its figures arrived.
struct EINGANG {
    std::string puffer;
    bool ende = false;
    std::string nachher;  // messages after its last task
};

// Parses the complete records in e.puffer.
void saetze_lesen(EINGANG& e, std::vector<std::string>& text, std::vector<char>& fertig, JOB_ZAHLEN& z) {
    size_t pos = 0;
    for (;;) {
        size_t rest = e.puffer.size() - pos;
        if (rest < 1) break;
        const char* p = e.puffer.data() + pos;
        if (p[0] == 'S') {
            if (rest < 1 + 2 * sizeof(uint64_t)) break;
            uint64_t i, n;
            std::memcpy(&i, p + 1, sizeof i);
            std::memcpy(&n, p + 1 + sizeof i, sizeof n);
            if (rest < 1 + 2 * sizeof(uint64_t) + n) break;
            const char* t = p + 1 + 2 * sizeof(uint64_t);
            if (i < text.size()) {
                text[i].assign(t, n);
                fertig[i] = 1;
            } else {
                e.nachher.append(t, n);
            }
            pos += 1 + 2 * sizeof(uint64_t) + n;
        } else {
            if (rest < 1 + sizeof(ENDE_SATZ)) break;
            ENDE_SATZ s;
            std::memcpy(&s, p + 1, sizeof s);
            z.seiten += (long)s.seiten;
            z.render_ns += s.render_ns;
            z.schreiben_ns += s.schreiben_ns;
            if (s.status) z.status = 1;
            if (s.fehlt) z.fehlt = 1;
            e.ende = true;
            pos += 1 + sizeof s;
        }
    }
    e.puffer.erase(0, pos);
}

// What reading a font reports after its loading line: repeated with that
// line when another worker reads the same font.
bool font_lese_meldung(const std::string& zeile) {
    static const int TEXTE[] = {3208, 3210, 3221, 3242};
    std::string z = zeile.substr(0, zeile.find_last_not_of("\r\n") + 1);
    for (int id : TEXTE) {
        char t[256];
        load_text(id, t);
        if (z == t) return true;
    }
    return false;
}

// Lines that one process writes once per font, or per PostScript figure
// and size: a font's loading line, a figure's reading and what went wrong
// with its file.
bool einmal_zeile(const std::string& zeile) {
    static const char* const KOEPFE[] = {FONT_ZEILE,
                                         "Lese PostScript-Datei:",
                                         "Ghostscript ",
                                         "Fehler beim Öffnen von PostScript-Datei:",
                                         "Keine BoundingBox in PostScript-Datei:",
                                         "PostScript-Figur "};
    for (const char* k : KOEPFE)
        if (zeile.compare(0, std::strlen(k), k) == 0) return true;
    return false;
}

// Writes a task's messages; a line of einmal_zeile, and what a font's
// reading reported, only the first time a worker announces it, since one
// process would write it once.
void ausgeben(const std::string& text, int worker, std::map<std::string, int>& fonts) {
    size_t a = 0;
    bool wiederholt = false;  // the lines of a font that another worker read
    while (a < text.size()) {
        size_t e = text.find('\n', a);
        e = e == std::string::npos ? text.size() : e + 1;
        std::string zeile = text.substr(a, e - a);
        a = e;
        if (einmal_zeile(zeile)) {
            auto it = fonts.find(zeile);
            wiederholt = it != fonts.end() && it->second != worker;
            if (wiederholt) continue;
            fonts.emplace(zeile, worker);
        } else if (wiederholt && font_lese_meldung(zeile)) {
            continue;
        } else {
            wiederholt = false;
        }
        std::fwrite(zeile.data(), 1, zeile.size(), stderr);
    }
}

[[noreturn]] void worker_ende(JOBS& j, const JOB_ZAHLEN& z) {
    std::string rest = mitschrift_nehmen(j.meldungen);
    char satz[1 + sizeof(ENDE_SATZ)];
    ENDE_SATZ s = {z.seiten, z.render_ns, z.schreiben_ns, z.status, z.fehlt};
    satz[0] = 'E';
    std::memcpy(satz + 1, &s, sizeof s);
    // Messages after the last task (none are expected) follow all tasks.
    if (!rest.empty()) satz_schreiben(j.schreiben, (size_t)-1, rest);
    bool gut = alles_schreiben(j.schreiben, satz, sizeof satz);
    close(j.schreiben);
    std::fflush(stdout);
    _exit(gut ? 0 : 1);
}

// The parent's collection: every task's messages, written in list order
// as soon as the tasks before it are written.
struct SAMMLUNG {
    std::vector<std::string> text;
    std::vector<char> fertig;
    std::vector<EINGANG> ein;  // per worker
    std::map<std::string, int> fonts;
    size_t naechste = 0;
};

void sammlung_an(SAMMLUNG& s, const JOBS& j) {
    size_t n = j.teil.size();
    s.text.assign(n, std::string());
    s.fertig.assign(n, 0);
    s.ein.assign(j.worker.size(), EINGANG());
    for (size_t i = 0; i < n; i++)
        if (j.eigene_fertig.size() == n && j.eigene_fertig[i]) {
            s.text[i] = j.eigene[i];
            s.fertig[i] = 1;
        }
}

void bereite_ausgeben(SAMMLUNG& s, const JOBS& j) {
    while (s.naechste < s.text.size() && s.fertig[s.naechste]) {
        ausgeben(s.text[s.naechste], j.teil[s.naechste], s.fonts);
        std::string().swap(s.text[s.naechste]);
        s.naechste++;
    }
}

// After the last worker: tasks whose worker ended early, what there is,
// in order. `verloren`: a worker did not end well.
void sammlung_schluss(SAMMLUNG& s, const JOBS& j, JOB_ZAHLEN& z, bool verloren) {
    for (; s.naechste < s.text.size(); s.naechste++) {
        if (s.fertig[s.naechste]) ausgeben(s.text[s.naechste], j.teil[s.naechste], s.fonts);
        else verloren = true;
    }
    for (const EINGANG& e : s.ein) {
        std::fwrite(e.nachher.data(), 1, e.nachher.size(), stderr);
        if (!e.ende) verloren = true;
    }
    if (verloren) {
        melde("a worker process ended before its pages were done");
        z.status = 1;
    }
}

// Starts worker w of document `dokument`; false when it cannot be
// started. Returns in the worker with j.nr set.
bool starten(JOBS& j, int w, int dokument) {
    std::string order = "--worker=" + std::to_string(dokument) + "," + std::to_string(w) + "," +
                        std::to_string(j.anzahl) + "," + std::to_string(j.offen);
    PLAT_WORKER neu;
    int schreiben = -1;
    int r = plat_worker_starten(order, aufruf, j.worker, &neu, &schreiben);
    if (r < 0) return false;
    if (r == 2) {
        j.worker.clear();
        j.nr = w;
        j.schreiben = schreiben;
        j.meldungen = mitschrift_an();
        return true;
    }
    j.worker.push_back(neu);
    return true;
}

// What a worker sent: its records parsed, the tasks' messages written in
// list order as far as they reach.
struct EMPFANG {
    SAMMLUNG* s;
    const JOBS* j;
    JOB_ZAHLEN* z;
};

void empfangen(void* ziel, size_t w, const char* daten, size_t n) {
    EMPFANG* e = static_cast<EMPFANG*>(ziel);
    e->s->ein[w].puffer.append(daten, n);
    saetze_lesen(e->s->ein[w], e->s->text, e->s->fertig, *e->z);
    bereite_ausgeben(*e->s, *e->j);
}

// Parent: gathers the workers' records and waits for them.
void sammeln(JOBS& j, JOB_ZAHLEN& z) {
    SAMMLUNG s;
    sammlung_an(s, j);
    bereite_ausgeben(s, j);
    EMPFANG e = {&s, &j, &z};
    bool verloren = !plat_worker_sammeln(j.worker, empfangen, &e);
    sammlung_schluss(s, j, z, verloren);
}

// The parent keeps its own standard error aside and gathers the messages
// of the tasks that it does itself.
void selbst_an(JOBS& j, size_t tasks) {
    j.eigene.assign(tasks, std::string());
    j.eigene_fertig.assign(tasks, 0);
    int alt = dup(2);
    j.meldungen = mitschrift_an();
    j.schreiben = alt;
}

// "DOC,NR,N,OFFEN,FILE" of --worker.
bool auftrag_lesen(const std::string& text, AUFTRAG& a) {
    const char* p = text.c_str();
    long zahl[4];
    for (long& z : zahl) {
        char* ende = nullptr;
        if (*p < '0' || *p > '9') return false;
        z = std::strtol(p, &ende, 10);
        if (*ende != ',' || z == LONG_MAX) return false;
        p = ende + 1;
    }
    if (zahl[0] > 100000 || zahl[1] >= zahl[2] || zahl[2] > 100000 || !*p) return false;
    a.dokument = (int)zahl[0];
    a.nr = (int)zahl[1];
    a.anzahl = (int)zahl[2];
    a.offen = zahl[3];
    a.datei = p;
    return true;
}

}  // namespace

int jobs_zahl(int gewuenscht) {
    return gewuenscht > 0 ? gewuenscht : plat_prozessoren();
}

int jobs_start(int argc, char** argv, const std::string& text) {
    aufruf.assign(argv, argv + argc);
    if (text.empty()) return 1;
    if (!auftrag_lesen(text, auftrag)) return -1;
    auftrag.meldungen = mitschrift_an();
    return 1;
}

bool jobs_dokument(int i) { return auftrag.dokument < 0 || auftrag.dokument == i; }

bool jobs_worker() { return auftrag.dokument >= 0; }

void jobs_teilen(JOBS& j, int n, const std::vector<int32_t>& nummern, DVI_DOC* doc, long offen) {
    // Distinct pages in order of their first task, dealt out in turn.
    std::map<int32_t, int> erste;
    j.teil.assign(nummern.size(), 0);
    for (size_t i = 0; i < nummern.size(); i++) {
        auto it = erste.emplace(nummern[i], (int)erste.size()).first;
        j.teil[i] = it->second;
    }
    if (jobs_worker()) n = auftrag.anzahl;  // as the parent dealt them
    if ((size_t)n > erste.size()) n = (int)erste.size();
    if (n < 1) n = 1;
    j.anzahl = n;
    j.nr = -1;
    j.selbst_ab = n;
    j.offen = jobs_worker() ? auftrag.offen : offen;
    for (int& t : j.teil) t %= n;
    if (jobs_worker()) {
        // What was written before, while opening, the parent has written.
        mitschrift_nehmen(auftrag.meldungen);
        j.nr = auftrag.nr;
        j.meldungen = auftrag.meldungen;
        j.schreiben = open(auftrag.datei.c_str(), O_WRONLY | O_TRUNC | O_BINARY);
        if (j.schreiben < 0 || j.nr >= n) _exit(1);
        return;
    }
    if (n == 1) return;
    std::fflush(stdout);
    std::fflush(stderr);
    int dokument = 0;
    while (dokument < headless_doc_count() && headless_doc(dokument) != doc) dokument++;
    for (int w = 0; w < n; w++) {
        if (!starten(j, w, dokument)) {
            j.selbst_ab = w;  // the parent does the rest itself
            break;
        }
        if (j.nr >= 0) return;
    }
    if (j.selbst_ab < n) selbst_an(j, nummern.size());
}

long jobs_offen(const JOBS& j) { return jobs_meine(j, 0) ? j.offen : 0; }

bool jobs_meine(const JOBS& j, size_t i) {
    if (j.anzahl <= 1 || i >= j.teil.size()) return true;
    if (j.nr >= 0) return j.teil[i] == j.nr;
    return j.teil[i] >= j.selbst_ab;
}

void jobs_fertig(JOBS& j, size_t i) {
    if (j.anzahl <= 1) return;
    std::string text = mitschrift_nehmen(j.meldungen);
    if (j.nr >= 0) {
        satz_schreiben(j.schreiben, i, text);
    } else if (i < j.eigene.size()) {
        j.eigene[i] = text;
        j.eigene_fertig[i] = 1;
    }
}

void jobs_schluss(JOBS& j, JOB_ZAHLEN& z) {
    if (j.anzahl <= 1) return;
    if (j.nr >= 0) worker_ende(j, z);
    if (j.selbst_ab < j.anzahl) {  // standard error back
        std::fflush(stderr);
        dup2(j.schreiben, 2);
        close(j.schreiben);
        if (j.meldungen >= 0) close(j.meldungen);
        j.schreiben = j.meldungen = -1;
    }
    sammeln(j, z);
}

void jobs_fremde_frei(const JOBS& j, const std::vector<int32_t>& nummern, DVI_DOC* doc) {
    if (!doc->seiten || doc->limit_seiten <= 0) return;
    std::vector<char> mein((size_t)doc->limit_seiten, 0);
    for (size_t i = 0; i < nummern.size(); i++)
        if (jobs_meine(j, i) && nummern[i] >= 1 && nummern[i] <= doc->limit_seiten) mein[(size_t)nummern[i] - 1] = 1;
    for (int32_t p = 0; p < doc->limit_seiten; p++) {
        SEITE* s = doc->seiten[p];
        if (s && s->bitmap && !mein[(size_t)p]) free_bitmap(s);
    }
}
