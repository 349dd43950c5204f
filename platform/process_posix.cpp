// Starting a program on POSIX systems: fork and exec, no shell. The child
// leads a process group of its own, so that a program that does not end
// in time is ended together with the programs it started.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

int64_t jetzt_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// In the child: null device for what is not captured, then exec. An exec
// that fails reports its errno through the close-on-exec pipe `meldung`.
[[noreturn]] void kind(const char* ordner, const char* const* argv, int meldung, int ausgabe) {
    setpgid(0, 0);
    if (ordner && chdir(ordner) != 0) {
        int e = errno;
        ssize_t n = write(meldung, &e, sizeof e);
        (void)n;
        _exit(127);
    }
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(ausgabe >= 0 ? ausgabe : null, 1);
        dup2(null, 2);
    }
    execvp(argv[0], const_cast<char* const*>(argv));
    int e = errno;
    ssize_t n = write(meldung, &e, sizeof e);
    (void)n;
    _exit(127);
}

// Reads what the child writes, until it closes its end or time runs out.
void lies_ausgabe(int fd, char* out, int size, int* fuell, int64_t ende) {
    for (;;) {
        int64_t rest = ende - jetzt_ms();
        if (rest <= 0) return;
        struct pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, (int)(rest > 100 ? 100 : rest));
        if (r < 0 && errno != EINTR) return;
        if (r <= 0) continue;
        // Straight into out while it has room (a page image is megabytes);
        // what does not fit is read and dropped.
        char puffer[4096];
        int platz = size - 1 - *fuell;
        ssize_t n = platz > 0 ? read(fd, out + *fuell, (size_t)platz) : read(fd, puffer, sizeof puffer);
        if (n <= 0) return;
        if (platz > 0) *fuell += (int)n;
    }
}

// Waits for the child until `ende`; true when it ended, with its status.
bool warte(pid_t pid, int64_t ende, int* status) {
    for (;;) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return true;
        if (jetzt_ms() >= ende) return false;
        struct timespec t = {0, 5 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
}

}  // namespace

int plat_run_program(const char* const* argv, int32_t max_ms, char* out, int size) {
    return plat_run_program_in(nullptr, argv, max_ms, out, size);
}

const char* const* plat_ghostscript_namen(size_t* anzahl) {
    static const char* const NAMEN[] = {"gs"};
    *anzahl = sizeof NAMEN / sizeof NAMEN[0];
    return NAMEN;
}

int plat_run_program_in(const char* ordner, const char* const* argv, int32_t max_ms, char* out, int size) {
    if (out && size > 0) out[0] = 0;
    if (!argv || !argv[0] || !argv[0][0]) return PROG_FEHLT;
    int meldung[2], ausgabe[2] = {-1, -1};
    if (pipe2(meldung, O_CLOEXEC) != 0) return PROG_FEHLT;
    if (out && size > 0 && pipe2(ausgabe, O_CLOEXEC) != 0) {
        close(meldung[0]);
        close(meldung[1]);
        return PROG_FEHLT;
    }
    pid_t pid = fork();
    if (pid == 0) kind(ordner, argv, meldung[1], ausgabe[1]);
    close(meldung[1]);
    if (ausgabe[1] >= 0) close(ausgabe[1]);
    if (pid < 0) {
        close(meldung[0]);
        if (ausgabe[0] >= 0) close(ausgabe[0]);
        return PROG_FEHLT;
    }
    setpgid(pid, pid);  // also here, so that the group exists before any kill
    int fehler = 0;
    ssize_t n = read(meldung[0], &fehler, sizeof fehler);
    close(meldung[0]);
    int64_t ende = jetzt_ms() + (max_ms > 0 ? max_ms : 0);
    int fuell = 0;
    if (ausgabe[0] >= 0) {
        if (n <= 0) lies_ausgabe(ausgabe[0], out, size, &fuell, ende);
        close(ausgabe[0]);
        out[fuell] = 0;
    }
    int status = 0;
    if (!warte(pid, ende, &status)) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return PROG_ZEIT;
    }
    if (n > 0) return PROG_FEHLT;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PROG_OK : PROG_FEHLER;
}

int plat_scratch_dir(char* out, int size) {
    const char* tmp = getenv("TMPDIR");
    std::string muster = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/blattwerk.XXXXXX";
    if ((int)muster.size() >= size) return 0;
    std::vector<char> p(muster.begin(), muster.end());
    p.push_back(0);
    if (!mkdtemp(p.data())) return 0;
    std::memcpy(out, p.data(), p.size());
    return 1;
}

void plat_remove_scratch(const char* ordner) {
    DIR* d = opendir(ordner);
    if (d) {
        while (struct dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            std::string p = std::string(ordner) + "/" + e->d_name;
            struct stat st;
            if (lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                plat_remove_scratch(p.c_str());
            else
                unlink(p.c_str());
        }
        closedir(d);
    }
    rmdir(ordner);
}

void plat_env_vorgabe(const char* name, const char* wert) { setenv(name, wert, 0); }

