/*
 * Readers that walk zero-terminated text for the special parsers. The number readers take the
 * address of the caller's position and move it past what they consumed, so calls can be chained.
 */
#include "render/special_text.h"

#include <cstring>

const char* text_ab(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (text[i] == 0) return text + i;
    return text + n;
}

int32_t dezimal(const char** p) {
    const char* c = *p;
    while (*c == ' ') ++c;
    bool negativ = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    int64_t v = 0;
    // Surplus digits are consumed but not added, which keeps v within 64 bits until it is clamped
    // below.
    for (; *c >= '0' && *c <= '9'; ++c)
        if (v <= INT32_MAX) v = v * 10 + (*c - '0');
    *p = c;
    if (negativ) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

bool tausendstel(const char** p, int64_t grenze, int64_t* v) {
    const char* s = *p;
    bool negativ = false;
    if (*s == '-' || *s == '+') negativ = *s++ == '-';
    int64_t ganz = 0, bruch = 0;
    int stellen = 0;
    bool ziffern = false;
    // With grenze 5000, "1234" stops growing at 12, and 12000 is then cut to 5000.
    for (; *s >= '0' && *s <= '9'; ++s, ziffern = true)
        if (ganz <= grenze / 1000) ganz = ganz * 10 + (*s - '0');
    if (*s == '.')
        for (++s; *s >= '0' && *s <= '9'; ++s, ziffern = true)
            if (stellen < 3) bruch = bruch * 10 + (*s - '0'), ++stellen;
    if (!ziffern) return false;
    while (stellen < 3) bruch *= 10, ++stellen;
    int64_t t = ganz * 1000 + bruch;
    if (t > grenze) t = grenze;
    *v = negativ ? -t : t;
    *p = s;
    return true;
}
