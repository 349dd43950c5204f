// bwrender's worker processes: fork, a pipe per worker, the messages of
// each page gathered from a file that stands in for standard error.
#include "tools/jobs.h"

#include <cstdio>
#include <cstring>
#include <map>

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/dvi_doc.h"
#include "engine/page_bitmap.h"
#include "tools/text_out.h"

namespace {

const char* const FONT_ZEILE = "Lade Font: ";

#ifndef _WIN32

// Standard error into a file of its own; its content is taken after each
// task. -1 when no file could be made: the messages then go out directly.
int mitschrift_an() {
    std::fflush(stderr);
    std::FILE* f = std::tmpfile();
    if (!f) return -1;
    int fd = dup(fileno(f));
    std::fclose(f);
    if (fd < 0 || dup2(fd, 2) < 0) return -1;
    return fd;
}

std::string mitschrift_nehmen(int fd) {
    std::fflush(stderr);
    std::string text;
    if (fd < 0) return text;
    char puffer[4096];
    off_t pos = 0;
    for (ssize_t n; (n = pread(fd, puffer, sizeof puffer, pos)) > 0; pos += n) text.append(puffer, (size_t)n);
    if (ftruncate(fd, 0) != 0) return text;
    lseek(fd, 0, SEEK_SET);
    return text;
}

bool alles_schreiben(int fd, const void* daten, size_t n) {
    const char* p = static_cast<const char*>(daten);
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k < 0) return false;
        p += k;
        n -= (size_t)k;
    }
    return true;
}

// Records on a worker's pipe: 'S', task, length, text; at the end 'E' and
// the figures.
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

// Writes a task's messages; a font's loading line only the first time a
// worker announces it, since one process would load it once.
void ausgeben(const std::string& text, int worker, std::map<std::string, int>& fonts) {
    size_t a = 0;
    while (a < text.size()) {
        size_t e = text.find('\n', a);
        e = e == std::string::npos ? text.size() : e + 1;
        std::string zeile = text.substr(a, e - a);
        a = e;
        if (zeile.compare(0, std::strlen(FONT_ZEILE), FONT_ZEILE) == 0) {
            auto it = fonts.find(zeile);
            if (it != fonts.end() && it->second != worker) continue;
            fonts.emplace(zeile, worker);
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
    alles_schreiben(j.schreiben, satz, sizeof satz);
    close(j.schreiben);
    std::fflush(stdout);
    _exit(0);
}

// Parent: reads every pipe, writes the tasks' messages in list order.
void sammeln(JOBS& j, JOB_ZAHLEN& z) {
    size_t n = j.teil.size();
    std::vector<std::string> text(n);
    std::vector<char> fertig(n, 0);
    for (size_t i = 0; i < n; i++)
        if (j.eigene_fertig.size() == n && j.eigene_fertig[i]) {
            text[i] = j.eigene[i];
            fertig[i] = 1;
        }
    std::vector<EINGANG> ein(j.lesen.size());
    std::map<std::string, int> fonts;
    size_t naechste = 0;
    for (;;) {
        while (naechste < n && fertig[naechste]) {
            ausgeben(text[naechste], j.teil[naechste], fonts);
            std::string().swap(text[naechste]);
            naechste++;
        }
        std::vector<pollfd> fds;
        std::vector<size_t> wer;
        for (size_t w = 0; w < j.lesen.size(); w++)
            if (j.lesen[w] >= 0) {
                fds.push_back({j.lesen[w], POLLIN, 0});
                wer.push_back(w);
            }
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        for (size_t k = 0; k < fds.size(); k++) {
            if (!fds[k].revents) continue;
            size_t w = wer[k];
            char puffer[65536];
            ssize_t m = read(j.lesen[w], puffer, sizeof puffer);
            if (m > 0) {
                ein[w].puffer.append(puffer, (size_t)m);
                saetze_lesen(ein[w], text, fertig, z);
            } else {
                close(j.lesen[w]);
                j.lesen[w] = -1;
            }
        }
    }
    // Tasks whose worker ended early: what there is, in order.
    bool verloren = false;
    for (; naechste < n; naechste++) {
        if (fertig[naechste]) ausgeben(text[naechste], j.teil[naechste], fonts);
        else verloren = true;
    }
    for (const EINGANG& e : ein) std::fwrite(e.nachher.data(), 1, e.nachher.size(), stderr);
    for (size_t w = 0; w < j.kinder.size(); w++) {
        int st = 0;
        if (waitpid((pid_t)j.kinder[w], &st, 0) < 0 || !WIFEXITED(st) || WEXITSTATUS(st) != 0 || !ein[w].ende)
            verloren = true;
    }
    if (verloren) {
        melde("a worker process ended before its pages were done");
        z.status = 1;
    }
}

#endif

}  // namespace

int jobs_zahl(int gewuenscht) {
    if (gewuenscht > 0) return gewuenscht;
#ifndef _WIN32
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
#else
    return 1;
#endif
}

void jobs_teilen(JOBS& j, int n, const std::vector<int32_t>& nummern) {
    // Distinct pages in order of their first task, dealt out in turn.
    std::map<int32_t, int> erste;
    j.teil.assign(nummern.size(), 0);
    for (size_t i = 0; i < nummern.size(); i++) {
        auto it = erste.emplace(nummern[i], (int)erste.size()).first;
        j.teil[i] = it->second;
    }
#ifdef _WIN32
    n = 1;
#endif
    if ((size_t)n > erste.size()) n = (int)erste.size();
    if (n < 1) n = 1;
    j.anzahl = n;
    j.nr = -1;
    j.selbst_ab = n;
    for (int& t : j.teil) t %= n;
    if (n == 1) return;
#ifndef _WIN32
    std::fflush(stdout);
    std::fflush(stderr);
    for (int w = 0; w < n; w++) {
        int p[2];
        pid_t pid = -1;
        if (pipe(p) == 0) {
            pid = fork();
            if (pid < 0) {
                close(p[0]);
                close(p[1]);
            }
        }
        if (pid < 0) {  // the parent does the rest itself
            j.selbst_ab = w;
            break;
        }
        if (pid == 0) {
            for (int r : j.lesen) close(r);
            j.lesen.clear();
            j.kinder.clear();
            close(p[0]);
            j.nr = w;
            j.schreiben = p[1];
            j.meldungen = mitschrift_an();
            return;
        }
        close(p[1]);
        j.lesen.push_back(p[0]);
        j.kinder.push_back((long)pid);
    }
    if (j.selbst_ab < n) {
        j.eigene.assign(nummern.size(), std::string());
        j.eigene_fertig.assign(nummern.size(), 0);
        int alt = dup(2);
        j.meldungen = mitschrift_an();
        j.schreiben = alt;  // the parent's own standard error, kept aside
    }
#endif
}

bool jobs_meine(const JOBS& j, size_t i) {
    if (j.anzahl <= 1 || i >= j.teil.size()) return true;
    if (j.nr >= 0) return j.teil[i] == j.nr;
    return j.teil[i] >= j.selbst_ab;
}

void jobs_fertig(JOBS& j, size_t i) {
#ifndef _WIN32
    if (j.anzahl <= 1) return;
    std::string text = mitschrift_nehmen(j.meldungen);
    if (j.nr >= 0) {
        satz_schreiben(j.schreiben, i, text);
    } else if (i < j.eigene.size()) {
        j.eigene[i] = text;
        j.eigene_fertig[i] = 1;
    }
#else
    (void)j;
    (void)i;
#endif
}

void jobs_schluss(JOBS& j, JOB_ZAHLEN& z) {
#ifndef _WIN32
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
#else
    (void)j;
    (void)z;
#endif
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
