// bwrender's --links and --outline.
#include "tools/link_cli.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "text/links.h"
#include "tools/render_options.h"
#include "tools/text_out.h"

namespace {

// The page of a place, from 1; 0 when the document lacks it (reported
// once per name).
int32_t seite_von(const VERWEIS_DOK& v, const std::string& name, std::set<std::string>* gemeldet) {
    const ZIEL* z = ziel_suchen(v, name);
    // Pages are stored from 0, so the + 1 leaves 0 free to mean a missing place: stored page 4
    // comes back as 5.
    if (z) return z->seite + 1;
    // insert() yields true only for a name not yet in the set, which the caller shares between
    // links and bookmarks.
    if (gemeldet->insert(name).second) melde("Ziel nicht gefunden: " + name);
    return 0;
}

// An address as written, its control characters as %XX so that it stays
// on its line.
std::string zeilenfest(const std::string& text) {
    std::string aus;
    char hex[4];
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up pass unchanged; a line feed becomes %0A, while a
        // literal % is not escaped.
        unsigned char b = (unsigned char)c;
        if (b >= 0x20 && b != 0x7F) {
            aus.push_back(c);
            continue;
        }
        std::snprintf(hex, sizeof hex, "%%%02X", b);
        aus += hex;
    }
    return aus;
}

}  // namespace

int verweise_ausgeben(const RENDER_OPTIONS& o, DVI_DOC* doc, const std::vector<int32_t>& nummern) {
    VERWEIS_DOK v;
    if (verweise_lesen(doc, &v) != 1) {
        melde("links: pages not read");
        return 0;
    }
    std::set<std::string> gemeldet;
    // binary_search needs ascending order, and `nummern` may be in any. A page listed twice still
    // prints its links once, since the loop runs over the links.
    std::vector<int32_t> seiten(nummern);
    std::sort(seiten.begin(), seiten.end());
    for (const VERWEIS& r : o.links ? v.verweise : std::vector<VERWEIS>()) {
        if (!std::binary_search(seiten.begin(), seiten.end(), r.seite + 1)) continue;
        std::string ziel = zeilenfest(r.ziel);
        if (r.intern) {
            // Looked up by the raw name, as the escaped form in `ziel` might no longer match.
            int32_t s = seite_von(v, r.ziel, &gemeldet);
            if (s == 0) continue;
            ziel = "page " + std::to_string(s);
        }
        std::printf("%ld %ld %ld %ld %ld %s\n", (long)r.seite + 1, (long)r.x0, (long)r.y0, (long)r.x1, (long)r.y1,
                    ziel.c_str());
    }
    // Bookmarks are not filtered by `nummern`.
    for (const LESEZEICHEN& z : o.outline ? v.lesezeichen : std::vector<LESEZEICHEN>()) {
        int32_t s = seite_von(v, z.ziel, &gemeldet);
        if (s == 0) continue;
        std::printf("%ld %ld %s\n", (long)z.tiefe, (long)s, zeilenfest(z.titel).c_str());
    }
    return 1;
}
