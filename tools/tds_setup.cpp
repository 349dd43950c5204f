// Set-up from the installed TeX distribution.
#include "tools/tds_setup.h"

#include <cstdlib>
#include <cstring>

#include "core/settings.h"
#include "fonts/tds_kept.h"
#include "tools/tds_answers.h"
#include "platform/platform.h"

namespace {

const int32_t FRAGE_MS = 20000;

// The value of a kpathsea variable, its line end removed; "" when unknown.
void variable(const char* name, char* wert, int groesse) {
    char option[64] = "-var-value=";
    std::strncat(option, name, sizeof option - std::strlen(option) - 1);
    const char* argv[] = {"kpsewhich", option, nullptr};
    if (plat_run_program(argv, FRAGE_MS, wert, groesse) != PROG_OK) wert[0] = 0;
    wert[std::strcspn(wert, "\r\n")] = 0;
}

}  // namespace

int tds_einrichten() {
    // Kept from an earlier run: in TEXMFVAR, found without kpsewhich when
    // the environment names it; else kpsewhich is asked for the roots and
    // only the probe of mktexpk is saved.
    TDS_ANTWORTEN a;
    std::memset(&a, 0, sizeof a);
    const char* umgebung = std::getenv("TEXMFVAR");
    bool gemerkt = umgebung && std::strlen(umgebung) < sizeof a.var && tds_antworten_lesen(umgebung, &a);
    if (!gemerkt) {
        variable("TEXMFVAR", a.var, sizeof a.var);
        variable("TEXMFDIST", a.dist, sizeof a.dist);
        TDS_ANTWORTEN b;
        gemerkt = tds_antworten_lesen(a.var, &b) && std::strcmp(b.dist, a.dist) == 0;
        if (gemerkt) a.maker = b.maker;
    }
    if (!a.var[0] && !a.dist[0]) return 0;
    if (!gemerkt) {
        const char* probe[] = {"mktexpk", "--version", nullptr};
        a.maker = plat_run_program(probe, FRAGE_MS, nullptr, 0) == PROG_OK;
        tds_antworten_schreiben(&a);
    }
    VERSION = TDS_TEX;
    setze_text(FONTPATH1, sizeof FONTPATH1, a.var[0] ? a.var : a.dist);
    setze_text(FONTPATH2, sizeof FONTPATH2, a.var[0] ? a.dist : "");
    TREIBER_NAME[0] = 0;
    // The indexes of the roots' ls-R files are kept there for the next run.
    tds_merkordner(a.var);
    // Missing fonts are named in the run's messages; no list is written
    // where no setting asks for one.
    MISSING[0] = 0;
    if (a.maker) {
        setze_text(FONT_MAKER, sizeof FONT_MAKER, "mktexpk --mfmode %m --bdpi %b --mag %g --dpi %d %n");
        // PostScript fonts: mktexpk's own route through gsftopk needs a
        // Ghostscript set-up that many installations lack; ps2pk reads the
        // Type 1 file itself (and mktexpk still tries gsftopk when ps2pk
        // finds no file). A value the user has set stays.
        plat_env_vorgabe("ps_to_pk", "ps2pk");
    }
    return 1;
}
