// Worker processes on POSIX systems: forked copies of this process, each
// with a pipe to its parent.
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/workers.h"

int plat_prozessoren() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
}

// The messages of every page pass through such a file, and need not
// reach a disk.
int plat_temp_datei() {
#ifdef MFD_CLOEXEC
    int m = memfd_create("bwrender-meldungen", MFD_CLOEXEC);
    if (m >= 0) return m;
#endif
    std::FILE* f = std::tmpfile();
    if (!f) return -1;
    int fd = dup(fileno(f));
    std::fclose(f);
    return fd;
}

bool plat_worker_mit_auftrag() { return false; }

int plat_worker_starten(const std::string&, const std::vector<std::string>&, const std::vector<PLAT_WORKER>& andere,
                        PLAT_WORKER* w, int* schreiben) {
    int p[2];
    if (pipe(p) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(p[0]);
        close(p[1]);
        return -1;
    }
    if (pid == 0) {
        for (const PLAT_WORKER& a : andere)
            if (a.lesen >= 0) close(a.lesen);
        close(p[0]);
        *schreiben = p[1];
        return 2;
    }
    close(p[1]);
    w->lesen = p[0];
    w->prozess = (intptr_t)pid;
    return 1;
}

namespace {

// One poll over the pipes still open: what arrived goes to `eingang`, a
// pipe at its end is closed. false when none is open any more.
bool einmal_lesen(std::vector<PLAT_WORKER>& w, PLAT_WORKER_EINGANG eingang, void* ziel) {
    std::vector<pollfd> fds;
    std::vector<size_t> wer;
    for (size_t i = 0; i < w.size(); i++)
        if (w[i].lesen >= 0) {
            fds.push_back({w[i].lesen, POLLIN, 0});
            wer.push_back(i);
        }
    if (fds.empty()) return false;
    if (poll(fds.data(), fds.size(), -1) < 0) return true;
    for (size_t k = 0; k < fds.size(); k++) {
        if (!fds[k].revents) continue;
        PLAT_WORKER& a = w[wer[k]];
        char puffer[65536];
        ssize_t m = read(a.lesen, puffer, sizeof puffer);
        if (m > 0) {
            eingang(ziel, wer[k], puffer, (size_t)m);
        } else {
            close(a.lesen);
            a.lesen = -1;
        }
    }
    return true;
}

}  // namespace

bool plat_worker_sammeln(std::vector<PLAT_WORKER>& w, PLAT_WORKER_EINGANG eingang, void* ziel) {
    while (einmal_lesen(w, eingang, ziel)) {
    }
    bool gut = true;
    for (const PLAT_WORKER& a : w) {
        int st = 0;
        if (waitpid((pid_t)a.prozess, &st, 0) < 0 || !WIFEXITED(st) || WEXITSTATUS(st) != 0) gut = false;
    }
    return gut;
}
