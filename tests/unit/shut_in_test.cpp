// Programs started by name and programs run shut in: a name never finds a
// program in the current folder, whatever the search path says; a shut-in
// run has an empty folder of its own as its current and temporary folder,
// and its bounds on output, files and memory end it, together with what
// it started. The programs are the system's shell and Ghostscript; where
// they are missing (Wine), the cases are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "platform/launch.h"
#include "platform/platform.h"
#include "tests/support/dvi_writer.h"

namespace fs = std::filesystem;

namespace {

bool hat(const char* programm) {
    char pfad[1024];
    return plat_programm_finden(programm, pfad, sizeof pfad) == 1;
}

std::string lies(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void schreibe(const std::string& p, const std::string& text, bool ausfuehrbar) {
    std::ofstream(p, std::ios::binary) << text;
    if (ausfuehrbar) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

// PATH as putenv keeps it: in storage that outlives the setting.
void setze_pfad(const std::string& wert) {
    static std::string eintraege[2];
    static int n;
    std::string& e = eintraege[n++ % 2];
    e = "PATH=" + wert;
    putenv(&e[0]);
}

// The current folder and PATH changed for one test, put back afterwards.
struct Umgebung {
    fs::path vorher = fs::current_path();
    std::string pfad = std::getenv("PATH") ? std::getenv("PATH") : "";
    Umgebung(const std::string& ordner, const std::string& neuer_pfad) {
        fs::current_path(ordner);
        setze_pfad(neuer_pfad);
    }
    ~Umgebung() {
        fs::current_path(vorher);
        setze_pfad(pfad);
    }
};

const PLAT_SCHRANKEN OHNE = {60000, 0, 0};

}  // namespace

TEST(ProgramName, KindsOfNames) {
    const struct {
        const char* name;
        int art;
    } faelle[] = {{"gs", PROG_BLOSS},           {"mktexpk", PROG_BLOSS}, {"./evil.sh", PROG_RELATIV},
                  {"sub/evil", PROG_RELATIV},   {"../evil", PROG_RELATIV}, {"", PROG_RELATIV}};
    for (const auto& f : faelle) EXPECT_EQ(plat_programm_art(f.name), f.art) << f.name;
    char voll[1024];
    ASSERT_EQ(plat_voller_dateiname(write_temp_file({}, "art.exe").c_str(), voll, sizeof voll), 1);
    EXPECT_EQ(plat_programm_art(voll), PROG_ABSOLUT) << voll;
}

// A script in the current folder, and a search path that names the
// current folder in both of its ways ("" and "."): found only by its full
// path.
TEST(ProgramName, NeverFromTheCurrentFolder) {
    if (!hat("sh")) GTEST_SKIP() << "no sh";
    std::string ordner = temp_dir() + "/hier";
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    std::string marke = ordner + "/gelaufen";
    schreibe(ordner + "/bw-hier", "#!/bin/sh\ntouch " + marke + "\n", true);
    std::string pfad = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    const struct {
        std::string name;
        int gefunden, ergebnis;
    } faelle[] = {
        {"bw-hier", 0, PROG_FEHLT},
        {"./bw-hier", -1, PROG_FEHLT},
        {ordner + "/bw-hier", 1, PROG_OK},
    };
    Umgebung u(ordner, ":.:" + pfad);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        fs::remove(marke);
        char gefunden[1024];
        EXPECT_EQ(plat_programm_finden(f.name.c_str(), gefunden, sizeof gefunden), f.gefunden);
        const char* argv[] = {f.name.c_str(), nullptr};
        EXPECT_EQ(plat_run_program(argv, 60000, nullptr, 0), f.ergebnis);
        EXPECT_EQ(fs::exists(marke), f.ergebnis == PROG_OK);
        if (f.gefunden != 1) {
            EXPECT_EQ(plat_start_program(argv), 0);
        }
    }
    fs::remove(marke);
    // A bare name is still found in the search path's full directories.
    char sh[1024];
    ASSERT_EQ(plat_programm_finden("sh", sh, sizeof sh), 1);
    EXPECT_EQ(plat_programm_art(sh), PROG_ABSOLUT) << sh;
}

// Its own folder as the current one and as TMPDIR, TEMP and TMP; it
// starts empty.
TEST(ShutIn, OwnEmptyFolder) {
    if (!hat("sh")) GTEST_SKIP() << "no sh";
    char ordner[512];
    ASSERT_EQ(plat_scratch_dir(ordner, sizeof ordner), 1);
    const char* argv[] = {"sh", "-c", "printf '%s|%s|%s|%s|' \"$TMPDIR\" \"$TEMP\" \"$TMP\" \"$(pwd -P)\"; ls -A", nullptr};
    char out[2048];
    PLAT_VERBRAUCH v;
    EXPECT_EQ(plat_run_eingesperrt(ordner, argv, &OHNE, out, sizeof out, &v), PROG_OK);
    std::string echt = fs::canonical(ordner).string();
    EXPECT_EQ(std::string(out), std::string(ordner) + "|" + ordner + "|" + ordner + "|" + echt + "|");
    plat_remove_scratch(ordner);
    EXPECT_FALSE(fs::exists(ordner));
}

// What it starts does not outlive the run, though the run itself ended
// well.
TEST(ShutIn, NothingOutlivesTheRun) {
    if (!hat("sh") || !fs::exists("/proc/self/stat")) GTEST_SKIP() << "no sh or /proc";
    char ordner[512];
    ASSERT_EQ(plat_scratch_dir(ordner, sizeof ordner), 1);
    std::string pid_datei = temp_dir() + "/shut_in.pid";
    std::string befehl = "sleep 30 & echo $! > " + pid_datei;
    const char* argv[] = {"sh", "-c", befehl.c_str(), nullptr};
    EXPECT_EQ(plat_run_eingesperrt(ordner, argv, &OHNE, nullptr, 0, nullptr), PROG_OK);
    plat_remove_scratch(ordner);
    int pid = std::atoi(lies(pid_datei).c_str());
    ASSERT_GT(pid, 0);
    auto laeuft = [&] {
        std::string stat = lies("/proc/" + std::to_string(pid) + "/stat");
        size_t k = stat.rfind(')');
        return k != std::string::npos && k + 2 < stat.size() && stat[k + 2] != 'Z';
    };
    for (int i = 0; i < 100 && laeuft(); i++) usleep(10000);
    EXPECT_FALSE(laeuft()) << "the program it started still runs";
}

// Output beyond the buffer ends the run: it neither hangs nor grows. Just
// as much as the buffer holds is fine.
TEST(ShutIn, OutputBeyondTheBufferEndsTheRun) {
    if (!hat("sh")) GTEST_SKIP() << "no sh";
    const struct {
        const char* name;
        const char* befehl;
        int ergebnis;
        bool ueberlauf;
    } faelle[] = {
        {"endless", "yes", PROG_FEHLER, true},
        {"one byte more", "printf %064d 0", PROG_FEHLER, true},
        {"as much as fits", "printf %063d 0", PROG_OK, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        char ordner[512];
        ASSERT_EQ(plat_scratch_dir(ordner, sizeof ordner), 1);
        const char* argv[] = {"sh", "-c", f.befehl, nullptr};
        char out[64];
        PLAT_VERBRAUCH v;
        EXPECT_EQ(plat_run_eingesperrt(ordner, argv, &OHNE, out, sizeof out, &v), f.ergebnis);
        EXPECT_EQ(v.ueberlauf, f.ueberlauf);
        EXPECT_EQ(std::strlen(out), 63u);
        plat_remove_scratch(ordner);
    }
}

// A file written beyond the bound stops at it.
TEST(ShutIn, FilesStopAtTheirBound) {
    if (!hat("sh") || !hat("head")) GTEST_SKIP() << "no sh or head";
    char ordner[512];
    ASSERT_EQ(plat_scratch_dir(ordner, sizeof ordner), 1);
    const PLAT_SCHRANKEN s = {60000, 0, 1 << 20};
    const char* argv[] = {"sh", "-c", "head -c 10000000 /dev/zero > gross; wc -c < gross", nullptr};
    char out[64];
    EXPECT_EQ(plat_run_eingesperrt(ordner, argv, &s, out, sizeof out, nullptr), PROG_OK);
    EXPECT_EQ(std::atol(out), 1L << 20);
    plat_remove_scratch(ordner);
}

// Ghostscript asked for 2 GB ends at the memory bound, and the memory it
// held, as the system counts it, stays below the bound.
TEST(ShutIn, MemoryBound) {
    if (!hat("gs")) GTEST_SKIP() << "no Ghostscript";
    char ordner[512];
    ASSERT_EQ(plat_scratch_dir(ordner, sizeof ordner), 1);
    const PLAT_SCHRANKEN s = {60000, 256u << 20, 0};
    const char* argv[] = {"gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-c",
                          "/a [ 0 1 200 { pop 10000000 string } for ] def", nullptr};
    PLAT_VERBRAUCH v;
    EXPECT_EQ(plat_run_eingesperrt(ordner, argv, &s, nullptr, 0, &v), PROG_FEHLER);
    EXPECT_GT(v.speicher, 0);
    EXPECT_LE(v.speicher, (int64_t)s.max_speicher);
    plat_remove_scratch(ordner);
}
