// Figures, not a test: whole runs of bwrender as a user starts them.
//   bw_bench_process cold [RUNS]   one page of the long document from process
//                                  start to its PNG file, bwrender and dvipng
//   bw_bench_process jobs [MAX]    pages per second of the 1200-page document
//                                  for --jobs 1 ... MAX (default: the cores)
// Wall times are the best of RUNS runs (other work on the machine only
// ever adds time); peak memory is that of the largest process of a run.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string FIXTURES = BW_BINARY_DIR "/fixtures";
const std::string BWRENDER = BW_BWRENDER;

struct LAUF {
    double ms;
    long peak_kb;
    int status;
};

// One run with standard output and error on /dev/null.
LAUF starte(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    LAUF l = {0, 0, -1};
    if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return l;
    int st = 0;
    rusage ru = {};
    wait4(pid, &st, 0, &ru);
    l.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    l.peak_kb = ru.ru_maxrss;
    l.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    posix_spawn_file_actions_destroy(&fa);
    return l;
}

LAUF beste(const std::vector<std::string>& args, int runs) {
    LAUF b = starte(args);
    for (int i = 1; i < runs; i++) {
        LAUF l = starte(args);
        if (l.ms < b.ms) b = l;
    }
    return b;
}

std::vector<std::string> bwrender(const std::vector<std::string>& vorn, const std::string& dvi) {
    std::vector<std::string> a = {BWRENDER};
    a.insert(a.end(), vorn.begin(), vorn.end());
    for (const char* o : {"--", "-q", "-zr300", "-zs300", "-zicx", "-zl3"}) a.push_back(o);
    a.push_back("-f" + FIXTURES + "/trees/emtex");
    a.push_back(FIXTURES + "/dvi/" + dvi);
    return a;
}

// Under TMPDIR when it is set (a folder in memory keeps the disk's own
// costs out of the figures), else /tmp.
std::string arbeitsordner() {
    const char* t = std::getenv("TMPDIR");
    std::string basis = t && *t ? t : "/tmp";
    std::vector<char> vorlage(basis.begin(), basis.end());
    const char muster[] = "/bw_bench_XXXXXX";
    vorlage.insert(vorlage.end(), muster, muster + sizeof muster);
    const char* d = mkdtemp(vorlage.data());
    return d ? d : basis;
}

int kalt(int runs) {
    std::string tmp = arbeitsordner();
    setenv("PKFONTS", (FIXTURES + "/pk:").c_str(), 1);
    setenv("MKTEXPK", "0", 1);
    setenv("TEXMFVAR", (FIXTURES + "/texmf-var").c_str(), 1);
    LAUF b = beste(bwrender({"--pages", "80", "--out", tmp + "/p%d.png"}, "long.dvi"), runs);
    LAUF r = beste({"dvipng", "--freetype0", "-Q", "1", "-D", "300", "-T", "8.5in,11in", "-O", "1in,1in", "-q", "-p", "=80",
                    "-l", "=80", "-o", tmp + "/r%d.png", FIXTURES + "/dvi/long.dvi"},
                   runs);
    LAUF v = beste({BWRENDER, "--version"}, runs);
    std::printf("one page (80 of long.dvi, 300 dpi) from process start to its PNG file, best of %d runs\n", runs);
    std::printf("%-34s %8.2f ms  peak %6ld KB  status %d\n", "bwrender --pages 80 --out p%d.png", b.ms, b.peak_kb, b.status);
    std::printf("%-34s %8.2f ms  peak %6ld KB  status %d\n", "dvipng -p =80 -l =80", r.ms, r.peak_kb, r.status);
    std::printf("%-34s %8.2f ms\n", "bwrender --version (start only)", v.ms);
    if (b.ms > 0) std::printf("dvipng / bwrender: %.1f\n", r.ms / b.ms);
    std::system(("rm -rf " + tmp).c_str());
    return b.status == 0 && r.status == 0 ? 0 : 1;
}

int viele(int max, int runs) {
    std::string tmp = arbeitsordner();
    const int seiten = 1200;
    double eins = 0;
    std::printf("pages1200.dvi, all %d pages to PNG files, best of %d runs\n", seiten, runs);
    std::printf("%5s %10s %10s %12s %14s\n", "jobs", "ms", "pages/s", "x one job", "peak KB/proc");
    int fehler = 0;
    for (int n = 1; n <= max; n++) {
        LAUF l = beste(bwrender({"--jobs", std::to_string(n), "--out", tmp + "/p%d.png"}, "pages1200.dvi"), runs);
        double ps = l.ms > 0 ? seiten * 1000.0 / l.ms : 0;
        if (n == 1) eins = ps;
        std::printf("%5d %10.1f %10.0f %12.2f %14ld\n", n, l.ms, ps, eins > 0 ? ps / eins : 0, l.peak_kb);
        std::fflush(stdout);
        if (l.status != 0) fehler = 1;
    }
    std::system(("rm -rf " + tmp).c_str());
    return fehler;
}

}  // namespace

int main(int argc, char** argv) {
    std::string was = argc > 1 ? argv[1] : "";
    if (was == "cold") return kalt(argc > 2 ? std::atoi(argv[2]) : 30);
    if (was == "jobs") {
        long kerne = sysconf(_SC_NPROCESSORS_ONLN);
        return viele(argc > 2 ? std::atoi(argv[2]) : (int)(kerne > 0 ? kerne : 1), 3);
    }
    std::fprintf(stderr, "usage: bw_bench_process cold [RUNS] | jobs [MAX]\n");
    return 2;
}
