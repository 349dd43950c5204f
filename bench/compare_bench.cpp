// What finding the changed pages costs, printed, never asserted: the
// 1200-page fixture document typeset again by TeX with one word changed
// on page 600, its fingerprints and the changed pages against those of
// the version before, next to reading one page and comparing the changed
// page's pixels.
//   build/native/bench/bw_bench_compare   (needs the build's fixtures and tex)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/dispatcher.h"
#include "engine/document.h"
#include "engine/page_bitmap.h"
#include "engine/page_prints.h"
#include "engine/pages.h"
#include "engine/reclaim.h"
#include "platform/platform.h"
#include "render/change_areas.h"
#include "tools/display_headless.h"

namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

// The run number also picks the page for the single-page figure, so 20 runs read the indices 300
// to 319.
const int RUNDEN = 20;

double ms_seit(Uhr::time_point t0) { return std::chrono::duration<double, std::milli>(Uhr::now() - t0).count(); }

// The list of documents is emptied first, so that index 0 can only be the one this command opens.
// The caller keeps the pointer and ends it with FreeDoc.
DVI_DOC* oeffne(const std::string& baum, const std::string& dvi) {
    std::string befehl = "-q -zr300 -zs300 -zicx -zl3 -f" + baum + " " + dvi;
    headless_forget_docs();
    process_cmd(1, &befehl[0], 0);
    return headless_doc_count() > 0 ? headless_doc(0) : nullptr;
}

// The stream is a temporary, closed at the end of its statement, so the source is complete on disk
// before TeX starts. The cd makes TeX leave neu.dvi and its log in the folder, and batchmode keeps
// it from stopping to ask. True only for exit status 0.
bool setze(const std::string& ordner, const std::string& quelle) {
    std::string tex = ordner + "/neu.tex";
    std::ofstream(tex) << quelle;
    std::string befehl = "cd '" + ordner + "' && tex -interaction=batchmode neu.tex >/dev/null";
    return std::system(befehl.c_str()) == 0;
}

}  // namespace

int main() {
    init_reclaim();
    ohne_anzeige = 1;
    protokoll_auf_stderr(0);
    std::string bin = BW_BINARY_DIR, quelle_pfad = std::string(BW_SOURCE_DIR) + "/tests/fixtures/tex/pages1200.tex";
    std::string alt_dvi = bin + "/fixtures/dvi/pages1200.dvi", baum = bin + "/fixtures/trees/emtex";
    if (!fs::exists(alt_dvi)) {
        std::printf("no fixtures in %s\n", bin.c_str());
        return 1;
    }
    std::stringstream q;
    q << std::ifstream(quelle_pfad).rdbuf();
    // This must match the fixture's source character for character; if it is not found, the
    // program ends with 1 before TeX is run.
    std::string quelle = q.str(), zeile = "\\line{Seite \\the\\n\\hfil}";
    size_t wo = quelle.find(zeile);
    if (wo == std::string::npos) return 1;
    quelle.replace(wo, zeile.size(), "\\line{\\ifnum\\n=600 Blatt\\else Seite\\fi\\ \\the\\n\\hfil}");
    std::string ordner = fs::temp_directory_path().string() + "/bw_bench_compare";
    fs::create_directories(ordner);
    if (!setze(ordner, quelle)) {
        std::printf("tex failed in %s\n", ordner.c_str());
        return 1;
    }
    DVI_DOC* alt = oeffne(baum, alt_dvi);
    DVI_DOC* neu = oeffne(baum, ordner + "/neu.dvi");
    if (!alt || !neu || !alt->seiten || !neu->seiten) return 1;
    std::printf("pages1200.dvi, %ld bytes, the whole file %s\n", (long)fs::file_size(alt_dvi),
                alt->cache_all ? "in memory" : "read from disk");

    // Each starts far above a real time, so the first run replaces it and the smallest stays.
    double abdruck = 1e9, finden = 1e9, seite = 1e9, pixel = 1e9;
    int32_t zahl = 0, erste = -1;
    for (int r = 0; r < RUNDEN; ++r) {
        Uhr::time_point t0 = Uhr::now();
        seiten_abdruecke(alt);
        abdruck = std::min(abdruck, ms_seit(t0));
        t0 = Uhr::now();
        // Only the new document's fingerprints and the comparison count here; the old one's were
        // timed above.
        seiten_abdruecke(neu);
        zahl = geaenderte_seiten(alt, neu, &erste);
        finden = std::min(finden, ms_seit(t0));
        // One page read as the window reads it: interpreted into its bitmap.
        int32_t s = 300 + r;
        t0 = Uhr::now();
        read_page(neu, s);
        seite = std::min(seite, ms_seit(t0));
        // Freed outside the timed span, so that bitmaps do not pile up over the runs.
        free_bitmap(neu->seiten[s]);
        t0 = Uhr::now();
        // Both bitmaps must be there before the areas are sought, so this figure includes two page
        // reads.
        read_page(alt, erste);
        read_page(neu, erste);
        AENDERUNGEN a;
        aenderungs_flaechen(neu, alt->seiten[erste], neu->seiten[erste], 30, 30, &a);
        pixel = std::min(pixel, ms_seit(t0));
        aenderungen_frei(&a);
        free_bitmap(alt->seiten[erste]);
        free_bitmap(neu->seiten[erste]);
    }
    // Page indices count from 0, so index 599 is printed as page 600.
    std::printf("changed pages: %ld, the first page %ld (best of %d runs)\n", (long)zahl, (long)erste + 1, RUNDEN);
    std::printf("fingerprints of 1200 pages: %.2f ms\n", abdruck);
    std::printf("fingerprints and the changed pages after the change: %.2f ms\n", finden);
    std::printf("reading one page: %.2f ms\n", seite);
    std::printf("the changed page read in both versions and its areas found: %.2f ms\n", pixel);
    FreeDoc(alt);
    FreeDoc(neu);
    // Removed last, since the new document was opened from a file in this folder.
    fs::remove_all(ordner);
    return 0;
}
