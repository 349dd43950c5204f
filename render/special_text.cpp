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
    for (; *c >= '0' && *c <= '9'; ++c)
        if (v <= INT32_MAX) v = v * 10 + (*c - '0');
    *p = c;
    if (negativ) v = -v;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}
