// Starting a program on POSIX systems: fork and exec, no shell. The child
// leads a process group of its own, so that a program that does not end
// in time is ended together with the programs it started. A program run
// shut in gets limits on its address space and on the files it writes,
// and an empty folder of its own as its current and temporary folder.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/platform.h"

extern char** environ;

namespace {

int64_t jetzt_ms() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (int64_t)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// How the child is to run: its folder and, shut in, its bounds.
struct LAUF {
    const char* ordner;  // null: the current one
    const PLAT_SCHRANKEN* schranken;  // null: not shut in
};

void grenze(int art, uint64_t bytes) {
    if (bytes == 0) return;
    struct rlimit r;
    r.rlim_cur = r.rlim_max = (rlim_t)bytes;
    setrlimit(art, &r);
}

void melde_errno(int meldung) {
    int e = errno;
    ssize_t n = write(meldung, &e, sizeof e);
    (void)n;
}

// In the child: folder, limits, null device for what is not captured,
// then exec. A failure reports its errno through the close-on-exec pipe
// `meldung`. Only system calls here: the environment was built before
// the fork.
[[noreturn]] void kind(const LAUF& lauf, const char* programm, const char* const* argv, char* const* umgebung,
                       int meldung, int ausgabe) {
    setpgid(0, 0);
    if (lauf.ordner && chdir(lauf.ordner) != 0) {
        melde_errno(meldung);
        _exit(127);
    }
    if (lauf.schranken) {
        grenze(RLIMIT_AS, lauf.schranken->max_speicher);
        grenze(RLIMIT_FSIZE, lauf.schranken->max_datei);
        struct rlimit kein = {0, 0};
        setrlimit(RLIMIT_CORE, &kein);  // a program ended by a limit leaves no core file
    }
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(ausgabe >= 0 ? ausgabe : null, 1);
        dup2(null, 2);
    }
    execve(programm, const_cast<char* const*>(argv), umgebung);
    melde_errno(meldung);
    _exit(127);
}

// The most memory the running program has held since its exec (VmHWM of
// Linux's /proc), kept in *spitze when higher. The system's own count
// (ru_maxrss) would include what the forked child held before its exec,
// a copy of this process's pages.
void miss_speicher(pid_t pid, int64_t* spitze) {
    if (!spitze) return;
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%ld/status", (long)pid);
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char text[4096];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return;
    text[n] = 0;
    const char* p = std::strstr(text, "VmHWM:");
    if (!p) return;
    int64_t kb = std::strtoll(p + 6, nullptr, 10);
    if (kb * 1024 > *spitze) *spitze = kb * 1024;
}

// Reads what the child writes, until it closes its end or time runs out.
// false when it wrote more than out holds and `streng` asks to stop then.
bool lies_ausgabe(int fd, char* out, int size, int* fuell, int64_t ende, bool streng, pid_t pid, int64_t* spitze) {
    for (;;) {
        miss_speicher(pid, spitze);
        int64_t rest = ende - jetzt_ms();
        if (rest <= 0) return true;
        struct pollfd p = {fd, POLLIN, 0};
        int r = poll(&p, 1, (int)(rest > 10 ? 10 : rest));
        if (r < 0 && errno != EINTR) return true;
        if (r <= 0) continue;
        // Straight into out while it has room (a page image is megabytes);
        // what does not fit is read and dropped, or ends the reading.
        char puffer[4096];
        int platz = size - 1 - *fuell;
        ssize_t n = platz > 0 ? read(fd, out + *fuell, (size_t)platz) : read(fd, puffer, sizeof puffer);
        if (n <= 0) return true;
        if (platz > 0) {
            *fuell += (int)n;
        } else if (streng) {
            return false;
        }
    }
}

// Waits for the child until `ende`; true when it ended. It is left
// unreaped, so that its process group cannot pass to another meanwhile.
bool warte(pid_t pid, int64_t ende, int64_t* spitze) {
    for (;;) {
        miss_speicher(pid, spitze);
        siginfo_t info;
        std::memset(&info, 0, sizeof info);
        int r = waitid(P_PID, (id_t)pid, &info, WEXITED | WNOHANG | WNOWAIT);
        if (r == 0 && info.si_pid == pid) return true;
        if (r < 0 && errno != EINTR) return true;
        if (jetzt_ms() >= ende) return false;
        struct timespec t = {0, 5 * 1000 * 1000};
        nanosleep(&t, nullptr);
    }
}

// The child's environment: this process's, and shut in with TMPDIR, TEMP
// and TMP naming its folder.
struct UMGEBUNG {
    std::vector<std::string> texte;
    std::vector<char*> zeiger;
    explicit UMGEBUNG(const char* tempordner) {
        for (char** e = environ; e && *e; ++e) {
            bool temp = std::strncmp(*e, "TMPDIR=", 7) == 0 || std::strncmp(*e, "TEMP=", 5) == 0 ||
                        std::strncmp(*e, "TMP=", 4) == 0;
            if (!tempordner || !temp) texte.push_back(*e);
        }
        if (tempordner)
            for (const char* n : {"TMPDIR=", "TEMP=", "TMP="}) texte.push_back(std::string(n) + tempordner);
        for (std::string& t : texte) zeiger.push_back(&t[0]);
        zeiger.push_back(nullptr);
    }
};

int starte(const LAUF& lauf, const char* const* argv, int32_t max_ms, char* out, int size, PLAT_VERBRAUCH* verbrauch) {
    if (out && size > 0) out[0] = 0;
    if (verbrauch) *verbrauch = PLAT_VERBRAUCH{0, false};
    if (!argv || !argv[0] || !argv[0][0]) return PROG_FEHLT;
    char programm[4096];
    if (plat_programm_finden(argv[0], programm, sizeof programm) != 1) return PROG_FEHLT;
    UMGEBUNG umgebung(lauf.schranken ? lauf.ordner : nullptr);
    int meldung[2], ausgabe[2] = {-1, -1};
    if (pipe2(meldung, O_CLOEXEC) != 0) return PROG_FEHLT;
    if (out && size > 0 && pipe2(ausgabe, O_CLOEXEC) != 0) {
        close(meldung[0]);
        close(meldung[1]);
        return PROG_FEHLT;
    }
    pid_t pid = fork();
    if (pid == 0) kind(lauf, programm, argv, umgebung.zeiger.data(), meldung[1], ausgabe[1]);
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
    int64_t gemessen = 0;
    int64_t* spitze = verbrauch ? &gemessen : nullptr;
    int fuell = 0;
    bool ueberlauf = false;
    if (ausgabe[0] >= 0) {
        if (n <= 0)
            ueberlauf = !lies_ausgabe(ausgabe[0], out, size, &fuell, ende, lauf.schranken != nullptr, pid, spitze);
        close(ausgabe[0]);
        out[fuell] = 0;
    }
    bool beendet = !ueberlauf && warte(pid, ende, spitze);
    // The group goes while its leader is still unreaped: at a bound, and
    // after a shut-in run whatever that left running.
    if (!beendet || lauf.schranken) kill(-pid, SIGKILL);
    if (!beendet) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (verbrauch) *verbrauch = PLAT_VERBRAUCH{gemessen, ueberlauf};
    if (!beendet) return ueberlauf ? PROG_FEHLER : PROG_ZEIT;
    if (n > 0) return PROG_FEHLT;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PROG_OK : PROG_FEHLER;
}

bool ausfuehrbar(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

bool kopiere(const std::string& p, char* out, int size) {
    if (p.size() >= (size_t)size) return false;
    std::memcpy(out, p.c_str(), p.size() + 1);
    return true;
}

}  // namespace

int plat_run_program(const char* const* argv, int32_t max_ms, char* out, int size) {
    return plat_run_program_in(nullptr, argv, max_ms, out, size);
}

int plat_run_program_in(const char* ordner, const char* const* argv, int32_t max_ms, char* out, int size) {
    LAUF lauf = {ordner, nullptr};
    return starte(lauf, argv, max_ms, out, size, nullptr);
}

int plat_run_eingesperrt(const char* ordner, const char* const* argv, const PLAT_SCHRANKEN* s, char* out, int size,
                         PLAT_VERBRAUCH* verbrauch) {
    if (verbrauch) *verbrauch = PLAT_VERBRAUCH{0, false};
    if (!ordner || !ordner[0] || !s) return PROG_FEHLT;
    LAUF lauf = {ordner, s};
    return starte(lauf, argv, s->max_ms, out, size, verbrauch);
}

int plat_programm_art(const char* name) {
    if (!name || !name[0]) return PROG_RELATIV;
    if (name[0] == '/') return PROG_ABSOLUT;
    return std::strchr(name, '/') ? PROG_RELATIV : PROG_BLOSS;
}

int plat_programm_finden(const char* name, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = 0;
    int art = plat_programm_art(name);
    if (art == PROG_RELATIV) return -1;
    if (art == PROG_ABSOLUT) return kopiere(name, out, size) ? 1 : 0;
    const char* pfad = getenv("PATH");
    std::string liste = pfad ? pfad : "/usr/local/bin:/usr/bin:/bin";
    for (size_t ab = 0; ab <= liste.size();) {
        size_t bis = liste.find(':', ab);
        if (bis == std::string::npos) bis = liste.size();
        std::string dir = liste.substr(ab, bis - ab);
        ab = bis + 1;
        if (dir.empty() || dir[0] != '/') continue;  // "", "." and the like mean the current folder
        std::string p = dir + "/" + name;
        if (ausfuehrbar(p)) return kopiere(p, out, size) ? 1 : 0;
    }
    return 0;
}

const char* const* plat_ghostscript_namen(size_t* anzahl) {
    static const char* const NAMEN[] = {"gs"};
    *anzahl = sizeof NAMEN / sizeof NAMEN[0];
    return NAMEN;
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

