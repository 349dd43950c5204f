// bwrender's --text and --find over the engine's page texts.
#include "tools/text_cli.h"

#include <algorithm>
#include <cstdio>

#include "core/runtime.h"
#include "text/search.h"
#include "tools/render_options.h"
#include "tools/text_out.h"

int text_datei_schreiben(const RENDER_OPTIONS& o, DVI_DOC* doc, const std::vector<int32_t>& nummern, int32_t anzahl,
                         const std::string& name) {
    // Binary mode keeps line ends and form feeds as they are in the buffer.
    std::FILE* f = std::fopen(o.text.c_str(), "wb");
    if (!f) {
        melde("cannot write " + o.text);
        return 0;
    }
    int gut = 1;
    std::vector<char> puffer;
    bool erste = true;
    for (int32_t nr : nummern) {
        // A page beyond the end is reported and spoils the result, but the others are still
        // written. It leaves no form feed: pages 1, 9 and 2 of a document of five give page 1, one
        // form feed, page 2.
        if (nr > anzahl) {
            char text[256];
            load_text(3216, text);
            melde(name + ": page " + std::to_string(nr) + ": " + text_utf8(text));
            gut = 0;
            continue;
        }
        puffer.clear();
        if (!erste) puffer.push_back('\f');
        erste = false;
        // Page numbers count from 1 here, the engine's from 0. After a failure the buffer is still
        // written, so the form feed before the page stays.
        if (text_der_seite(doc, nr - 1, false, &puffer) != 1) {
            melde(name + ": page " + std::to_string(nr) + ": not read");
            gut = 0;
        }
        if (!puffer.empty() && std::fwrite(puffer.data(), 1, puffer.size(), f) != puffer.size()) gut = 0;
    }
    // Buffered bytes may reach the disk only now, so a full disk can show up here first.
    if (std::fclose(f) != 0) gut = 0;
    if (!gut) melde("cannot write all of " + o.text);
    return gut;
}

int text_finden_ausgeben(const RENDER_OPTIONS& o, DVI_DOC* doc, const std::vector<int32_t>& nummern) {
    std::vector<uint32_t> muster = text_muster(o.find.c_str(), o.find_case);
    std::vector<int32_t> seiten(nummern);
    // binary_search needs sorted numbers, and the caller's list may have another order. A page
    // listed twice still prints its matches once.
    std::sort(seiten.begin(), seiten.end());
    TEXT_FUND f = {};
    int32_t seite = TEXT_VOR_ANFANG, pos = 0;
    // The search runs through the whole document; the page list only filters what is printed.
    while (text_finden(doc, muster, o.find_case, true, seite, pos, &f) == 1) {
        if (std::binary_search(seiten.begin(), seiten.end(), f.seite + 1))
            std::printf("%ld %ld %ld %ld %ld\n", (long)f.seite + 1, (long)f.x0, (long)f.y0, (long)f.x1, (long)f.y1);
        // Matches do not overlap: the next begins after this one's end.
        seite = f.seite;
        pos = f.ende - 1;
    }
    return 1;
}
