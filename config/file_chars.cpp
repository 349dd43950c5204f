// Character and line primitives over the file handles of the runtime.
#include <cstring>

#include "config/param_file.h"
#include "core/runtime.h"

namespace {

// The end marker as the 16-bit line reader returns it.
const int16_t ENDE_16 = static_cast<int16_t>(DATEI_ENDE - 0x10000);

bool ist_ende(int32_t c) { return c < 0 || c > 255; }

}  // namespace

int32_t Fcharget(FHANDLE hdl) {
    unsigned char b = 0;
    if (Fread(hdl, 1, &b) != 1) return DATEI_ENDE;
    return b;
}

int32_t Fcharput(FHANDLE hdl, int32_t chr) {
    unsigned char b = static_cast<unsigned char>(chr & 0xFF);
    return Fwrite(hdl, 1, &b) == 1 ? 1 : 0;
}

// Stores at most ZEILEN_PUFFER - 1 characters; the rest of a longer line
// is read and dropped, so the next call starts on the next line.
int16_t read_datei_str(FHANDLE fh, char* str) {
    int n = 0;
    for (;;) {
        int32_t c = Fcharget(fh);
        if (ist_ende(c)) {
            str[n] = 0;
            return ENDE_16;
        }
        if (c == 10) {
            str[n] = 0;
            return 10;
        }
        if (c == 13) {
            int32_t naechstes = Fcharget(fh);
            // Only a byte that was really read is given back; at the end
            // of the file a seek would make the CR come round again.
            if (naechstes != 10 && !ist_ende(naechstes)) Fseek(-1, fh, 1);
            str[n] = 0;
            return 13;
        }
        if (n < ZEILEN_PUFFER - 1) str[n++] = static_cast<char>(c);
    }
}

void write_datei_str(FHANDLE fh, const char* str) {
    int32_t laenge = static_cast<int32_t>(std::strlen(str));
    if (laenge > 0) Fwrite(fh, laenge, str);
    Fcharput(fh, 10);
}

void read_part_str(char* dest, char** src, int16_t len, int16_t number) {
    const char* s = *src;
    int n = 0;
    if (number && *s == ',') dest[n++] = '0';
    for (int kopiert = 0; kopiert < len && *s != ',' && static_cast<unsigned char>(*s) >= 32; kopiert++)
        dest[n++] = *s++;
    while (*s != ',' && static_cast<unsigned char>(*s) >= 32) s++;
    if (*s == ',') s++;
    dest[n] = 0;
    *src = const_cast<char*>(s);
}
