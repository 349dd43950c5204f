// The command line of bwrender: its own long options, then the command
// string that the dispatcher reads as the viewer would.
#pragma once
#include <string>
#include <vector>

struct RENDER_OPTIONS {
    std::string out;          // file name pattern; empty: render only
    std::string pages;        // physical pages "1,3-5"; empty: all
    int zoom = 0;             // 1 to 8; 0: the dispatcher's choice or 1
    std::string config;       // parameter file instead of dvi.cnf
    std::string save_config;  // parameter file to write
    std::string compare;      // --compare: the older version of the one DVI file
    int jobs = 1;             // worker processes; 0: one per core
    std::string worker;       // Windows, not shown in the usage: --worker=DOC,NR,N,FILE of a worker process
    bool stats = false;
    bool verbose = false;     // --verbose: every protocol line on standard error
    bool retry_fonts = false;  // --retry-fonts: the record of failed fonts forgotten
    bool work = false;  // --work: the engine's counters at the end (this process's)
    bool version = false;     // --version: print the version, nothing else
    std::string command;      // the dispatcher's command string
    int dvi_files = 0;        // file-name tokens in the command
    std::vector<std::string> dvi_names;  // those tokens, in order
    bool zoom_option = false; // the command carries a -za option
    bool font_options = false;  // -f, -zl, -zi or -zd: the fonts are set up by the command
    bool help = false;
    std::string text;         // --text: the pages' text into this file (UTF-8)
    std::string find;         // --find: the text to find
    bool find_case = false;   // --case: letters found with their case
    bool links = false;       // --links: the link boxes of the pages
    bool outline = false;     // --outline: the document's bookmarks
};

// Fills `o` from the arguments. Returns "" or the reason of a usage error.
std::string parse_render_options(int argc, char** argv, RENDER_OPTIONS& o);
extern const char* const BWRENDER_USAGE;
