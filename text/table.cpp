// The user's translation table: lines read from a text file, matched
// against font names. The lines are indexed by their pattern when read;
// what they say about one font (its encoding, its 256 codes) is gathered
// at the font's first lookup, in file order so that the later of two
// matching lines wins, and kept.
#include "text/table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/runtime.h"
#include "platform/platform.h"

namespace {

struct ZEILE {
    std::string muster;  // small letters; a trailing * matches any rest
    bool ist_kodierung;
    KODIERUNG k;
    int32_t code;
    uint32_t u;
};

std::vector<ZEILE> tabelle;
// The lines by pattern (an exact name, or a prefix with its *), each
// key's lines in file order.
std::unordered_map<std::string, std::vector<int32_t>> nach_muster;

// What the table says about one font.
struct FONT_SICHT {
    bool hat_kodierung;
    KODIERUNG k;
    bool hat_zeichen;
    std::array<uint32_t, 256> u;  // 0: the table says nothing of the code
};
std::unordered_map<std::string, FONT_SICHT> sichten;
// Fonts gathered at most; beyond, the gathering starts afresh.
const size_t MAX_SICHTEN = 4096;

// The longest table file read.
const int32_t GROESSTE_DATEI = 1 << 20;

std::string klein(const char* s, size_t n) {
    std::string r(s, n);
    for (char& c : r) c = (char)std::tolower((unsigned char)c);
    return r;
}

// The lines whose pattern matches the name (small letters): those of
// the name itself and those of every prefix with a *; in file order.
std::vector<int32_t> passende_zeilen(const std::string& name) {
    std::vector<int32_t> z;
    auto dazu = [&](const std::string& muster) {
        auto it = nach_muster.find(muster);
        if (it != nach_muster.end()) z.insert(z.end(), it->second.begin(), it->second.end());
    };
    dazu(name);
    for (size_t n = 0; n <= name.size(); ++n) dazu(name.substr(0, n) + "*");
    std::sort(z.begin(), z.end());
    z.erase(std::unique(z.begin(), z.end()), z.end());
    return z;
}

const FONT_SICHT& sicht(const char* name) {
    std::string n = klein(name, std::strlen(name));
    auto it = sichten.find(n);
    if (it != sichten.end()) return it->second;
    if (sichten.size() >= MAX_SICHTEN) sichten.clear();
    FONT_SICHT v = {false, KOD_ASCII, false, {}};
    for (int32_t i : passende_zeilen(n)) {
        const ZEILE& e = tabelle[(size_t)i];
        if (e.ist_kodierung) {
            v.hat_kodierung = true;
            v.k = e.k;
        } else {
            v.hat_zeichen = true;
            v.u[(size_t)e.code] = e.u;
        }
    }
    return sichten.emplace(n, v).first->second;
}

void leeren() {
    tabelle.clear();
    nach_muster.clear();
    sichten.clear();
}

// A code: 'octal, "hex, 0xhex or decimal, 0 to 255.
bool code_lesen(const std::string& t, int32_t* code) {
    if (t.empty()) return false;
    int basis = 10;
    size_t i = 0;
    if (t[0] == '\'') basis = 8, i = 1;
    else if (t[0] == '"') basis = 16, i = 1;
    else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) basis = 16, i = 2;
    if (i >= t.size() || t.size() - i > 4) return false;
    char* ende = nullptr;
    long v = std::strtol(t.c_str() + i, &ende, basis);
    if (*ende || v < 0 || v > 255) return false;
    *code = (int32_t)v;
    return true;
}

// One character: U+hex, or a single character in UTF-8; a Unicode
// scalar value (no surrogate, nothing beyond U+10FFFF), in UTF-8 in its
// shortest form.
bool zeichen_lesen(const std::string& t, uint32_t* u) {
    if (t.size() > 2 && (t[0] == 'U' || t[0] == 'u') && t[1] == '+') {
        if (t.size() > 8 || !std::all_of(t.begin() + 2, t.end(), [](char c) { return std::isxdigit((unsigned char)c); }))
            return false;
        unsigned long v = std::strtoul(t.c_str() + 2, nullptr, 16);
        if (v == 0 || !unicode_wert((uint32_t)v)) return false;
        *u = (uint32_t)v;
        return true;
    }
    const unsigned char* s = (const unsigned char*)t.c_str();
    size_t n = t.size();
    if (n == 1 && s[0] < 0x80) return (*u = s[0]) != 0;
    int folge = s[0] >= 0xF8 ? -1 : s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : s[0] >= 0xC0 ? 1 : -1;
    if (folge < 0 || n != (size_t)folge + 1) return false;
    uint32_t v = s[0] & (0x3F >> folge);
    for (size_t i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80) return false;
        v = (v << 6) | (s[i] & 0x3F);
    }
    const uint32_t KLEINSTER[4] = {0, 0x80, 0x800, 0x10000};  // below: a longer form than needed
    *u = v;
    return v >= KLEINSTER[folge] && unicode_wert(v);
}

std::vector<std::string> felder(const char* z, size_t n) {
    std::vector<std::string> f;
    size_t i = 0;
    while (i < n) {
        while (i < n && (z[i] == ' ' || z[i] == '\t')) ++i;
        if (i >= n || z[i] == '%') break;
        size_t a = i;
        while (i < n && z[i] != ' ' && z[i] != '\t') ++i;
        f.push_back(std::string(z + a, i - a));
    }
    return f;
}

// false when the line is faulty.
bool zeile_lesen(const char* z, size_t n) {
    std::vector<std::string> f = felder(z, n);
    if (f.empty()) return true;
    ZEILE e = {klein(f[0].c_str(), f[0].size()), false, KOD_ASCII, 0, 0};
    if (f.size() == 2 && kodierung_lesen(f[1].c_str(), &e.k)) {
        e.ist_kodierung = true;
    } else if (f.size() != 3 || !code_lesen(f[1], &e.code) || !zeichen_lesen(f[2], &e.u)) {
        return false;
    }
    nach_muster[e.muster].push_back((int32_t)tabelle.size());
    tabelle.push_back(e);
    return true;
}

}  // namespace

std::string text_tabelle_pfad(const char* param_datei) {
    std::string p = param_datei ? param_datei : "";
    size_t schnitt = p.find_last_of("\\/:");
    return (schnitt == std::string::npos ? std::string() : p.substr(0, schnitt + 1)) + "dvitext.tab";
}

void text_tabelle_leeren() { leeren(); }

int16_t text_tabelle_aus_text(const char* text, size_t len, std::string* fehler) {
    leeren();
    int16_t r = 1;
    size_t i = 0;
    for (long nr = 1; i < len; ++nr) {
        size_t a = i;
        while (i < len && text[i] != '\n') ++i;
        size_t e = i;
        if (e > a && text[e - 1] == '\r') --e;
        if (!zeile_lesen(text + a, e - a) && r == 1) {
            r = -1;
            if (fehler) *fehler = "Zeile " + std::to_string(nr) + ": " + std::string(text + a, e - a);
        }
        ++i;
    }
    return r;
}

int16_t text_tabelle_lesen(const char* datei, std::string* fehler) {
    leeren();
    FHANDLE fh = Fopen(datei, 0);
    if (fh == INVALID_FHANDLE) return 0;
    std::vector<char> text;
    char puffer[4096];
    for (;;) {
        int32_t n = Fread(fh, sizeof puffer, puffer);
        if (n <= 0) break;
        text.insert(text.end(), puffer, puffer + n);
        if ((int32_t)text.size() > GROESSTE_DATEI) break;
    }
    Fclose(fh);
    if ((int32_t)text.size() > GROESSTE_DATEI) {
        if (fehler) *fehler = "Datei zu lang";
        return -1;
    }
    return text_tabelle_aus_text(text.data(), text.size(), fehler);
}

void text_tabelle_laden(const char* param_datei) {
    std::string fehler;
    if (text_tabelle_lesen(text_tabelle_pfad(param_datei).c_str(), &fehler) >= 0) return;
    std::string text = "dvitext.tab: " + fehler;
    WriteLN(nullptr, text.c_str());
    plat_set_info_text(text.c_str());
}

KODIERUNG text_font_kodierung(const char* name, bool* bekannt) {
    if (!tabelle.empty()) {
        const FONT_SICHT& v = sicht(name);
        if (v.hat_kodierung) {
            if (bekannt) *bekannt = true;
            return v.k;
        }
    }
    KODIERUNG k = kodierung_von_name(name);
    if (bekannt) *bekannt = k != KOD_ASCII;
    return k;
}

bool text_font_hat_zeichen(const char* name) { return !tabelle.empty() && sicht(name).hat_zeichen; }

uint32_t text_font_zeichen(const char* name, KODIERUNG k, int32_t code) {
    if (!tabelle.empty() && code >= 0 && code < 256) {
        uint32_t u = sicht(name).u[(size_t)code];
        if (u) return u;
    }
    return zeichen_von_code(k, code);
}
