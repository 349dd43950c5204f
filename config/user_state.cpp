// The user's remembered state as lines "Name=Wert".
#include "config/user_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the remembered state into text lines and back, and keeps the list of recent documents.
// Reading starts from a default record, splits the text into lines and hands each name and value
// to a parser that stores only what passes its checks, so a bad line leaves its default. Writing
// omits unset values, which reading then restores as defaults. The list is updated in the record
// alone; the caller must write the text afterwards.
const int32_t GROESSTER_ZOOM = 31;     // the zoom step's five bits
const int32_t GROESSTE_LAGE = 100000;  // pixels off the screen's origin

// Folds only a to z; other bytes, such as umlauts, must match exactly.
bool gleicher_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// A whole number of the text, within [unten, oben]; false otherwise.
bool zahl(const std::string& text, int32_t unten, int32_t oben, int32_t* wert) {
    // Ten characters hold any value in the ranges used here, sign included.
    if (text.empty() || text.size() > 10) return false;
    char* ende = nullptr;
    long w = std::strtol(text.c_str(), &ende, 10);
    // Text left after the digits rejects the value, so "12a" fails.
    if (*ende != 0 || w < unten || w > oben) return false;
    *wert = static_cast<int32_t>(w);
    return true;
}

void rahmen_lesen(const std::string& wert, NUTZER_STAND* stand) {
    int32_t v[5];
    size_t von = 0;
    for (int i = 0; i < 5; ++i) {
        size_t bis = wert.find(',', von);
        // Exactly four commas are required: one missing before the fifth part, or one after it,
        // ends the reading.
        if ((bis == std::string::npos) != (i == 4)) return;
        std::string teil = wert.substr(von, bis == std::string::npos ? std::string::npos : bis - von);
        int32_t unten = i < 2 ? -GROESSTE_LAGE : i < 4 ? 1 : 0, oben = i < 4 ? GROESSTE_LAGE : 1;
        if (!zahl(teil, unten, oben, &v[i])) return;
        von = bis + 1;
    }
    // Stored only once all five parts are valid, so a bad line never leaves a half-changed frame.
    stand->x = v[0];
    stand->y = v[1];
    stand->breite = v[2];
    stand->hoehe = v[3];
    stand->maximiert = v[4] == 1;
}

// The digit of "Datei1" to "Datei8" only admits the line; entries are stored in the order they
// come.
void zeile_lesen(const std::string& name, const std::string& wert, NUTZER_STAND* stand) {
    int32_t z;
    if (name == "Zoom" && zahl(wert, 1, GROESSTER_ZOOM, &z)) stand->zoom = z;
    else if (name == "Rahmen") rahmen_lesen(wert, stand);
    else if (name == "Ordner") stand->ordner = wert;
    else if (name.size() == 6 && name.compare(0, 5, "Datei") == 0 && name[5] >= '1' &&
             name[5] < '1' + ZULETZT_ANZAHL && !wert.empty() && stand->anzahl < ZULETZT_ANZAHL)
        stand->zuletzt[stand->anzahl++] = wert;
}

}  // namespace

int stand_lesen(const char* text, size_t laenge, NUTZER_STAND* stand) {
    *stand = NUTZER_STAND{};
    if (!text || laenge == 0) return 0;
    size_t p = 0;
    while (p < laenge) {
        size_t ende = p;
        while (ende < laenge && text[ende] != '\n' && text[ende] != '\r') ++ende;
        std::string zeile(text + p, ende - p);
        // The first equals sign splits the line, so a path may contain others. The empty piece
        // between CR and LF has none and is skipped.
        size_t gleich = zeile.find('=');
        if (gleich != std::string::npos) zeile_lesen(zeile.substr(0, gleich), zeile.substr(gleich + 1), stand);
        p = ende + 1;
    }
    return 1;
}

std::string stand_text(const NUTZER_STAND& stand) {
    std::string t;
    char zeile[96];
    if (stand.zoom > 0) {
        std::snprintf(zeile, sizeof zeile, "Zoom=%ld\r\n", static_cast<long>(stand.zoom));
        t += zeile;
    }
    if (stand.breite > 0) {
        std::snprintf(zeile, sizeof zeile, "Rahmen=%ld,%ld,%ld,%ld,%d\r\n", static_cast<long>(stand.x),
                      static_cast<long>(stand.y), static_cast<long>(stand.breite), static_cast<long>(stand.hoehe),
                      stand.maximiert ? 1 : 0);
        t += zeile;
    }
    if (!stand.ordner.empty()) t += "Ordner=" + stand.ordner + "\r\n";
    for (int i = 0; i < stand.anzahl && i < ZULETZT_ANZAHL; ++i)
        t += "Datei" + std::to_string(i + 1) + "=" + stand.zuletzt[i] + "\r\n";
    return t;
}

// Builds the new list apart, because pfad may refer to an entry of the old one. Reopening the
// third of eight moves it to the front and keeps eight; a new path drops the eighth.
void zuletzt_geoeffnet(NUTZER_STAND* stand, const std::string& pfad) {
    if (pfad.empty()) return;
    int n = 0;
    std::string liste[ZULETZT_ANZAHL];
    liste[n++] = pfad;
    for (int i = 0; i < stand->anzahl && n < ZULETZT_ANZAHL; ++i)
        if (!gleicher_name(stand->zuletzt[i], pfad)) liste[n++] = stand->zuletzt[i];
    for (int i = 0; i < ZULETZT_ANZAHL; ++i) stand->zuletzt[i] = i < n ? liste[i] : std::string();
    stand->anzahl = n;
}
