// Output file names. The pattern is expanded here rather than by printf,
// so that no other conversion can reach the C library.
#include "tools/out_pattern.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace {

// One conversion at p (just after '%'): 'd' with width, 's' or '%'.
// Returns its letter and the width, advancing p; 0 for anything else.
char conversion(const char*& p, bool& null_fuellen, int& breite) {
    null_fuellen = false;
    breite = 0;
    if (*p == '%' || *p == 's') return *p++;
    if (*p == '0') {
        null_fuellen = true;
        p++;
    }
    int stellen = 0;
    while (std::isdigit((unsigned char)*p)) {
        breite = breite * 10 + (*p++ - '0');
        // A third digit refuses the conversion, so the width is at most 99 and a long row of
        // digits cannot overflow breite.
        if (++stellen > 2) return 0;
    }
    // Also refuses a width before s, as in %5s, and a lone % at the end, where p stays on the
    // terminating zero so that the callers' loops stop.
    if (*p != 'd') return 0;
    p++;
    return 'd';
}

bool ends_with(const std::string& s, const char* ext) {
    size_t n = std::char_traits<char>::length(ext);
    // The strict > asks for a character before the extension: .png alone has no format. Case is
    // ignored, so x.PNG passes.
    return s.size() > n && strcasecmp(s.c_str() + s.size() - n, ext) == 0;
}

}  // namespace

int out_format(const std::string& muster) {
    if (ends_with(muster, ".pbm")) return FORMAT_PBM;
    if (ends_with(muster, ".png")) return FORMAT_PNG;
    return 0;
}

std::string check_out_pattern(const std::string& muster, bool mehrere_dateien) {
    int d = 0, s = 0;
    for (const char* p = muster.c_str(); *p;) {
        // p now stands behind the %. In %%d the call below takes the second %, so the d is plain
        // text and counts as no page number.
        if (*p++ != '%') continue;
        bool null_fuellen;
        int breite;
        char c = conversion(p, null_fuellen, breite);
        if (c == 'd') d++;
        else if (c == 's') s++;
        else if (c == 0) return "--out allows only %d, %s and %% in the pattern";
    }
    if (d != 1) return "--out needs one %d for the page number";
    if (s > 1) return "--out allows one %s";
    // Without %s the same page of two files would get the same name.
    if (mehrere_dateien && s == 0) return "--out needs %s for several DVI files";
    if (out_format(muster) == 0) return "--out must end in .pbm or .png";
#ifndef BW_HAVE_PNG
    if (out_format(muster) == FORMAT_PNG) return "this bwrender writes no PNG files (built without libpng); use .pbm";
#endif
    return "";
}

std::string dvi_base_name(const std::string& dvi) {
    size_t anfang = dvi.find_last_of("/\\:");
    std::string name = anfang == std::string::npos ? dvi : dvi.substr(anfang + 1);
    size_t punkt = name.rfind('.');
    // Only the last extension goes: a.b.dvi gives a.b. A leading dot is kept, so .dvi stays .dvi.
    if (punkt != std::string::npos && punkt > 0) name.erase(punkt);
    return name;
}

std::string out_name(const std::string& muster, int32_t seite, const std::string& dvi) {
    std::string name;
    for (const char* p = muster.c_str(); *p;) {
        if (*p != '%') {
            name += *p++;
            continue;
        }
        p++;
        bool null_fuellen;
        int breite;
        // Expects a pattern that check_out_pattern accepted: for a refused conversion, the % and
        // any width read vanish from the name without a report.
        char c = conversion(p, null_fuellen, breite);
        if (c == '%') {
            name += '%';
        } else if (c == 's') {
            name += dvi_base_name(dvi);
        } else if (c == 'd') {
            char zahl[40];
            std::snprintf(zahl, sizeof zahl, null_fuellen ? "%0*ld" : "%*ld", breite, (long)seite);
            name += zahl;
        }
    }
    return name;
}
