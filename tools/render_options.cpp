// bwrender's command line. Its own options are long options only, so
// that every "-x" token belongs to the dispatcher's command string.
#include "tools/render_options.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/workers.h"
#include "tools/out_pattern.h"
#include "tools/page_list.h"

// The usage offers what this build does: PNG files and their zoom steps
// only with libpng.
#ifdef BW_HAVE_PNG
#define BW_ZOOM_USAGE " [--zoom N]"
// Ends the --out entry of BWRENDER_USAGE: it closes the parenthesis opened there and brings its
// own newline, so each variant of this macro must do both.
#define BW_OUT_FORMATS "e.g. page%03d.png),\n            %s the DVI file's base name; .pbm or .png\n"
#define BW_ZOOM_LINE "  --zoom    zoom step 1 to 8 for PNG files (default 1)\n"
#else
// Empty literals join with their neighbours to nothing, so the usage text needs no condition of
// its own.
#define BW_ZOOM_USAGE ""
#define BW_OUT_FORMATS "e.g. page%03d.pbm),\n            %s the DVI file's base name; .pbm (this build writes no PNG)\n"
#define BW_ZOOM_LINE ""
#endif

// The text holds %d, %03d and %s as plain characters for the reader. It must be printed as data,
// never passed as a printf format.
const char* const BWRENDER_USAGE =
    "usage: bwrender [--out PATTERN] [--pages LIST]" BW_ZOOM_USAGE " [--config FILE]\n"
    "                [--save-config FILE] [--stats] [--work] [--jobs N] [--verbose]\n"
    "                [--retry-fonts] [--text FILE] [--find TEXT [--case]] [--links]\n"
    "                [--outline] [--] COMMAND...\n"
    "       bwrender --compare OLD.dvi [--out PATTERN] [--pages LIST] [--] COMMAND NEW.dvi\n"
    "       bwrender --version | --help\n"
    "  COMMAND   the viewer's command string: -options and DVI file names;\n"
    "            a print range (-b, -e) needs the viewer: bwrender has no printer;\n"
    "            -q: no message boxes, so their texts are not printed either\n"
    "  --out     file name per page: %d the page number (printf style, " BW_OUT_FORMATS
    "  --pages   physical pages counted from 1, e.g. 1,3-5 (default: all)\n"
    BW_ZOOM_LINE
    "  --config  parameter file to read instead of dvi.cnf\n"
    "  --save-config  writes the settings in force as a parameter file\n"
    "  --stats   prints a line of figures at the end\n"
    "  --work    prints a line of the engine's work at the end: image files read,\n"
    "            their bytes decoded and combined, the most bytes in use at once,\n"
    "            ls-R files parsed and TDS indexes taken from an earlier run\n"
    "  --jobs    renders in N processes, 0: one per core (default 1)\n"
    "  --verbose prints every line of the protocol on standard error as well\n"
    "            (files and pages read, fonts loaded)\n"
    "  --retry-fonts  makes again the fonts that the font maker failed on before\n"
    "            (they are otherwise not tried again until ls-R or the maker changes)\n"
    "  --text    writes the text of the pages into FILE (UTF-8, a form feed between pages)\n"
    "  --find    prints a line PAGE X0 Y0 X1 Y1 per match of TEXT (letters without case):\n"
    "            the physical page and the match's box in pixels of the page bitmap,\n"
    "            X1 and Y1 just past it; --case: letters with their case\n"
    "  --links   prints a line PAGE X0 Y0 X1 Y1 TARGET per box of a link: the box in\n"
    "            pixels as --find prints it, TARGET \"page N\" for a place in the document\n"
    "            (its physical page) or the address as written\n"
    "  --outline prints a line DEPTH PAGE TITLE per bookmark (depth from 1, UTF-8)\n"
    "            (with --text, --find, --links or --outline, pages are rendered only when\n"
    "            --out is given)\n"
    "  --compare prints each page of NEW.dvi that differs from OLD.dvi, as\n"
    "            PAGE X0 Y0 X1 Y1 ... (the changed areas), PAGE added or PAGE removed;\n"
    "            --out writes those pages with the areas framed\n"
    "  --version prints the program's version\n"
    "  --help    prints this text\n"
    "Without dvi.cnf, --config and font options (-f, -zl, -zi, -zd) the fonts of the\n"
    "installed TeX distribution are used, and missing ones are made with mktexpk.\n"
    "Standard error stays empty when every page was rendered completely; it names\n"
    "missing fonts, characters, images and figures, fonts being made and errors,\n"
    "each once.\n"
    "Exit status: 0 every page rendered; 1 a file or page could not be rendered\n"
    "or written; 2 wrong usage; 3 pages rendered with missing fonts, characters\n"
    "or images; 4 --compare found pages that differ.\n";

namespace {

// "--name=value" or "--name value"; *wert gets the value.
bool take_value(const char* arg, const char* name, int argc, char** argv, int& i,
                std::string& wert, std::string& fehler) {
    // Returns true when the argument is this option, even if its value is missing. The caller's
    // chain of tests then stops, and the reason in fehler is not replaced by "unknown option".
    size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return false;
    if (arg[n] == '=') {
        wert = arg + n + 1;
    } else if (arg[n] == 0) {
        // The next argument is taken whatever it looks like: "--find --case" searches for the text
        // "--case". Advancing i here keeps the caller's loop from reading the value as an option.
        if (i + 1 >= argc) {
            fehler = std::string(name) + " needs a value";
            return true;
        }
        wert = argv[++i];
    } else {
        // Only the beginning matched, as with "--outfile" against "--out": the 'f' after five
        // characters is neither '=' nor the end, so other names can still be tried.
        return false;
    }
    // "--out=" and an empty next argument are both refused. That is why check() can read an empty
    // string as "option not given".
    if (wert.empty()) fehler = std::string(name) + " needs a value";
    return true;
}

// The dispatcher reads at most this many tokens of a command.
const int MAX_TOKENS = 30;

// Tokens as the dispatcher splits them: at blanks. Returns their number.
int count_tokens(RENDER_OPTIONS& o) {
    // Counts are added to o.dvi_files and o.dvi_names without clearing them, so o must come in
    // fresh and be counted once.
    int n = 0;
    const char* p = o.command.c_str();
    while (*p) {
        while (*p == ' ') p++;
        // Blanks at the end of the command leave nothing to count.
        if (!*p) break;
        n++;
        const char* t = p;
        while (*p && *p != ' ') p++;
        // Letters count in either case. For a token of one character t[1] is the blank or the
        // terminating zero, so it is still readable; t[2] is read only when the token has at least
        // three characters.
        char c1 = (char)std::toupper((unsigned char)t[1]);
        char c2 = p - t >= 3 ? (char)std::toupper((unsigned char)t[2]) : 0;
        if (t[0] == '-' && (c1 == 'F' || (c1 == 'Z' && (c2 == 'L' || c2 == 'I' || c2 == 'D'))))
            o.font_options = true;
        // Whatever does not begin with '-' is a file name. "-zl300 a.dvi b.dvi" gives three
        // tokens, two files and font_options set by Z and L.
        if (t[0] != '-') {
            o.dvi_files++;
            o.dvi_names.push_back(std::string(t, p - t));
        } else if (p - t >= 3 && std::toupper((unsigned char)t[1]) == 'Z' &&
                   std::toupper((unsigned char)t[2]) == 'A') {
            o.zoom_option = true;
        }
    }
    return n;
}

// The message in check() and the usage text repeat these limits in words, so they have to change
// together.
const long MAX_JOBS = 256;

// Returns the first reason that applies, or "" when the options fit together. It also stores the
// numbers in o.jobs and o.zoom, so o can be partly filled when a later test fails.
std::string check(RENDER_OPTIONS& o, int tokens, bool zoom_given, const std::string& zoom_text,
                  const std::string& jobs_text) {
    if (tokens > MAX_TOKENS) return "the command holds more than 30 options and file names";
    if (!jobs_text.empty()) {
        char* ende = nullptr;
        // strtol alone would accept a leading blank or sign. The digit test refuses " 4" and "+4",
        // *ende refuses "4x", and a number too large for long comes back as LONG_MAX, above the
        // limit.
        long n = std::strtol(jobs_text.c_str(), &ende, 10);
        if (*ende != 0 || !std::isdigit((unsigned char)jobs_text[0]) || n < 0 || n > MAX_JOBS)
            return "--jobs takes a number of processes from 0 to 256";
        o.jobs = (int)n;
    }
    if (zoom_given) {
#ifndef BW_HAVE_PNG
        // In this build every use of --zoom ends here, whatever its value.
        return "this bwrender writes no PNG files (built without libpng): --zoom has no use";
#endif
        char* ende = nullptr;
        // Text without digits leaves ende at its start, so *ende is not zero and "abc" is refused
        // like "3x". Without --zoom, o.zoom keeps its 0.
        long z = std::strtol(zoom_text.c_str(), &ende, 10);
        if (*ende != 0 || z < 1 || z > 8) return "--zoom takes a step from 1 to 8";
        o.zoom = (int)z;
    }
    if (!o.pages.empty()) {
        // The parsed list serves only as a test of the syntax; o.pages stays text.
        PAGE_LIST l;
        if (!parse_page_list(o.pages.c_str(), l)) return "--pages takes page numbers from 1, such as 1,3-5";
    }
    if (!o.out.empty()) {
        // The pattern is judged with the knowledge of whether several DVI files are to share it,
        // so the tokens must have been counted before.
        std::string f = check_out_pattern(o.out, o.dvi_files > 1);
        if (!f.empty()) return f;
    }
    // --save-config and --version have work to do without a document. The tests for one DVI file
    // below still apply to them: --save-config with --text and no file passes here and is refused
    // there.
    if (o.dvi_files == 0 && o.save_config.empty() && !o.version) return "no DVI file given";
    if ((!o.text.empty() || !o.find.empty()) && o.dvi_files != 1) return "--text and --find take one DVI file";
    if ((o.links || o.outline) && o.dvi_files != 1) return "--links and --outline take one DVI file";
    if (o.find_case && o.find.empty()) return "--case belongs to --find";
    if (!o.compare.empty()) {
        if (o.dvi_files != 1) return "--compare takes one DVI file in the command, the new version";
        // A blank would split the name into two tokens, as count_tokens() splits the command.
        if (o.compare.find(' ') != std::string::npos) return "--compare takes a file name without blanks";
        // Testing jobs_text as well refuses an explicit "--jobs 1", which the number alone could
        // not tell from the default.
        if (o.jobs != 1 || !jobs_text.empty()) return "--compare works as one job: no --jobs";
        // The older file counts as one more token, so a comparison allows 29 in the command
        // instead of 30.
        if (tokens + 1 > MAX_TOKENS) return "the command holds more than 30 options and file names";
    }
    return "";
}

}  // namespace

// Expects o with its default values. Options are read first, then the rest is joined to the
// command, and the tests that need both come last. An option given twice keeps its last value.
std::string parse_render_options(int argc, char** argv, RENDER_OPTIONS& o) {
    std::string fehler, zoom_text, jobs_text;
    bool zoom_given = false;
    int i = 1;
    // Stops at the first error, so the reason returned is that of the leftmost wrong option.
    for (; i < argc && fehler.empty(); i++) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0) {
            i++;
            break;
        }
        // The first argument without "--" begins the command, and i stays on it. From there on
        // everything belongs to the command: in "-za a.dvi --stats" the last word is a token, not
        // bwrender's option.
        if (std::strncmp(a, "--", 2) != 0) break;
        if (std::strcmp(a, "--stats") == 0) {
            o.stats = true;
        } else if (std::strcmp(a, "--case") == 0) {
            o.find_case = true;
        } else if (std::strcmp(a, "--links") == 0) {
            o.links = true;
        } else if (std::strcmp(a, "--outline") == 0) {
            o.outline = true;
        } else if (std::strcmp(a, "--work") == 0) {
            o.work = true;
        } else if (std::strcmp(a, "--verbose") == 0) {
            o.verbose = true;
        } else if (std::strcmp(a, "--retry-fonts") == 0) {
            o.retry_fonts = true;
        } else if (std::strcmp(a, "--version") == 0) {
            o.version = true;
        } else if (std::strcmp(a, "--help") == 0) {
            o.help = true;
            // Leaves at once: later arguments are not looked at and a missing DVI file is no
            // error. A wrong option before --help is still reported.
            return "";
        } else if (take_value(a, "--out", argc, argv, i, o.out, fehler) ||
                   take_value(a, "--pages", argc, argv, i, o.pages, fehler) ||
                   take_value(a, "--config", argc, argv, i, o.config, fehler) ||
                   take_value(a, "--save-config", argc, argv, i, o.save_config, fehler) ||
                   take_value(a, "--compare", argc, argv, i, o.compare, fehler) ||
                   take_value(a, "--jobs", argc, argv, i, jobs_text, fehler) ||
                   take_value(a, "--text", argc, argv, i, o.text, fehler) ||
                   take_value(a, "--find", argc, argv, i, o.find, fehler)) {
        } else if (plat_worker_mit_auftrag() && take_value(a, "--worker", argc, argv, i, o.worker, fehler)) {
        } else if (take_value(a, "--zoom", argc, argv, i, zoom_text, fehler)) {
            // The number is converted only in check(), where a build without PNG can refuse the
            // option before looking at it.
            zoom_given = true;
        } else {
            fehler = std::string("unknown option ") + a;
        }
    }
    if (!fehler.empty()) return fehler;
    for (; i < argc; i++) {
        // One blank joins the arguments, and their borders are lost: a quoted "a b.dvi" becomes
        // two tokens.
        if (!o.command.empty()) o.command += ' ';
        o.command += argv[i];
    }
    // Must run before check(), which reads the dvi_files counted here.
    int tokens = count_tokens(o);
    return check(o, tokens, zoom_given, zoom_text, jobs_text);
}
