// Figures, not a test: whole runs of bwrender as a user starts them.
//   bw_bench_process cold [RUNS]   one page of the long document from process
//                                  start to its PNG file, bwrender and dvipng
//   bw_bench_process jobs [MAX]    pages per second of the 1200-page document
//                                  for --jobs 1 ... MAX (default: the cores)
//   bw_bench_process big [RUNS]    one page from process start, of a 10-page
//                                  and of the 20,000-page document, and the
//                                  engine's bytes read and memory
//   bw_bench_process jobs10000     the first 10,000 pages of the 20,000-page
//                                  document with --jobs 1, 2, 4, 8, 15, render
//                                  only and to PNG files, with the load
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
const std::string QUELLEN = BW_SOURCE_DIR "/tests/fixtures/tex";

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

// The machine's load average over the last minute, as the system says.
std::string last() {
    char zeile[128] = "";
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(zeile, sizeof zeile, f)) zeile[0] = 0;
        std::fclose(f);
    }
    std::string t = zeile;
    return t.substr(0, t.find(' '));
}

std::vector<std::string> bwrender(const std::vector<std::string>& vorn, const std::string& dvi) {
    std::vector<std::string> a = {BWRENDER};
    a.insert(a.end(), vorn.begin(), vorn.end());
    for (const char* o : {"--", "-q", "-zr300", "-zs300", "-zicx", "-zl3"}) a.push_back(o);
    a.push_back("-f" + FIXTURES + "/trees/emtex");
    a.push_back(dvi.find('/') == std::string::npos ? FIXTURES + "/dvi/" + dvi : dvi);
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

// The 20,000-page fixture's source made into one of 10 pages by TeX, in
// `ordner`; its path, or "" when TeX failed.
std::string zehn_seiten(const std::string& ordner) {
    std::string tex = ordner + "/pages10.tex";
    std::string befehl = "sed 's/<20000/<10/' " + QUELLEN + "/pages20000.tex > " + tex + " && cd " + ordner +
                         " && tex -interaction=batchmode pages10.tex >/dev/null 2>&1";
    if (std::system(befehl.c_str()) != 0) return "";
    return ordner + "/pages10.dvi";
}

// The figures of --work and --stats: "name=value" of a run's standard
// output.
long long wert(const std::vector<std::string>& args, const std::string& name) {
    std::string cmd;
    for (const std::string& a : args) cmd += "'" + a + "' ";
    cmd += "2>/dev/null";
    std::string text;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char puffer[4096];
        for (size_t n; (n = std::fread(puffer, 1, sizeof puffer, p)) > 0;) text.append(puffer, n);
        pclose(p);
    }
    size_t i = text.find(name + "=");
    return i == std::string::npos ? -1 : std::atoll(text.c_str() + i + name.size() + 1);
}

int gross(int runs) {
    std::string tmp = arbeitsordner();
    setenv("PKFONTS", (FIXTURES + "/pk:").c_str(), 1);
    setenv("MKTEXPK", "0", 1);
    std::string klein = zehn_seiten(tmp), riesig = FIXTURES + "/dvi/pages20000.dvi";
    if (klein.empty()) {
        std::fprintf(stderr, "tex could not make the 10-page document\n");
        return 1;
    }
    std::printf("one page (page 1, 300 dpi) from process start to its PNG file, best of %d runs, load %s\n", runs,
                last().c_str());
    std::printf("%-22s %10s %10s %14s %14s\n", "document", "ms", "peak KB", "engine peak KB", "file KB");
    int fehler = 0;
    double ms[2] = {0, 0};
    long kb[2] = {0, 0};
    int i = 0;
    for (const std::string& dvi : {klein, riesig}) {
        LAUF l = beste(bwrender({"--pages", "1", "--out", tmp + "/p%d.png"}, dvi), runs);
        long long spitze = wert(bwrender({"--pages", "1", "--work"}, dvi), "peak_bytes");
        long long groesse = 0;
        if (std::FILE* f = std::fopen(dvi.c_str(), "rb")) {
            std::fseek(f, 0, SEEK_END);
            groesse = std::ftell(f);
            std::fclose(f);
        }
        std::printf("%-22s %10.2f %10ld %14lld %14lld\n", dvi.substr(dvi.rfind('/') + 1).c_str(), l.ms, l.peak_kb,
                    spitze / 1024, groesse / 1024);
        ms[i] = l.ms;
        kb[i++] = l.peak_kb;
        if (l.status != 0) fehler = 1;
    }
    if (ms[0] > 0)
        std::printf("20,000 pages / 10 pages: %.2f times the time, %+ld KB\n", ms[1] / ms[0], kb[1] - kb[0]);
    std::system(("rm -rf " + tmp).c_str());
    return fehler;
}

// --jobs on the first 10,000 pages of the 20,000-page document.
int jobs_gross(int runs) {
    std::string tmp = arbeitsordner();
    const int seiten = 10000;
    const int zahlen[] = {1, 2, 4, 8, 15};
    long kerne = sysconf(_SC_NPROCESSORS_ONLN);
    std::printf("pages20000.dvi, pages 1-%d, best of %d runs, %ld cores\n", seiten, runs, kerne);
    std::printf("%-7s %5s %10s %10s %12s %8s\n", "output", "jobs", "ms", "pages/s", "x one job", "load");
    int fehler = 0;
    for (bool png : {false, true}) {
        double eins = 0;
        for (int n : zahlen) {
            std::vector<std::string> vorn = {"--jobs", std::to_string(n), "--pages", "1-" + std::to_string(seiten)};
            if (png) vorn.insert(vorn.end(), {"--out", tmp + "/p%d.png"});
            std::string vorher = last();
            LAUF l = beste(bwrender(vorn, "pages20000.dvi"), runs);
            double ps = l.ms > 0 ? seiten * 1000.0 / l.ms : 0;
            if (n == 1) eins = ps;
            std::printf("%-7s %5d %10.1f %10.0f %12.2f %8s\n", png ? "png" : "render", n, l.ms, ps,
                        eins > 0 ? ps / eins : 0, vorher.c_str());
            std::fflush(stdout);
            if (l.status != 0) fehler = 1;
        }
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
    if (was == "big") return gross(argc > 2 ? std::atoi(argv[2]) : 10);
    if (was == "jobs10000") return jobs_gross(3);
    std::fprintf(stderr, "usage: bw_bench_process cold [RUNS] | jobs [MAX] | big [RUNS] | jobs10000\n");
    return 2;
}
