// The kept answers: "bw-tds-setup.txt" in TEXMFVAR, four lines: the size
// and time of TEXMFDIST's ls-R, 1 or 0 for mktexpk, TEXMFVAR, TEXMFDIST.
#include "tools/tds_answers.h"

#include <cstdio>
#include <cstring>

#include "core/runtime.h"
#include "platform/platform.h"

namespace {

const char DATEI[] = "bw-tds-setup.txt";

// Returns 1 only when the whole path fits. An empty folder is refused, as the name would otherwise
// begin with the backslash.
int dateiname(const char* var, char* name, int groesse) {
    int n = snprintf(name, (size_t)groesse, "%s\\%s", var, DATEI);
    return var[0] && n > 0 && n < groesse;
}

void lsr_stempel(const char* dist, PLAT_STEMPEL* st) {
    char name[160];
    int n = snprintf(name, sizeof name, "%s\\ls-R", dist);
    // -1 in both fields stands for "no stamp"; the callers test groesse < 0.
    if (!dist[0] || n <= 0 || n >= (int)sizeof name || plat_file_stamp(name, st) != 1) st->groesse = st->zeit = -1;
}

// The next line of `text` (from *p) into `ziel`; 0 when there is none or it is too long.
int zeile(const char** p, char* ziel, size_t groesse) {
    const char* nl = strchr(*p, '\n');
    // A last line without its newline does not count, so a file cut short is refused.
    if (!nl) return 0;
    size_t n = (size_t)(nl - *p);
    if (n && (*p)[n - 1] == '\r') n--;
    if (n >= groesse) return 0;
    memcpy(ziel, *p, n);
    ziel[n] = 0;
    *p = nl + 1;
    return 1;
}

}  // namespace

int tds_antworten_lesen(const char* var, TDS_ANTWORTEN* a) {
    char name[160];
    if (!dateiname(var, name, sizeof name)) return 0;
    FHANDLE h = Fopen(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return 0;
    char text[1024];
    // One byte stays free for the terminating zero.
    int32_t n = Fread(h, sizeof text - 1, text);
    Fclose(h);
    text[n > 0 ? n : 0] = 0;
    const char* p = text;
    char stempel[64], maker[8];
    TDS_ANTWORTEN x;
    // Filled apart and copied at the end, so *a is unchanged when the result is 0.
    memset(&x, 0, sizeof x);
    if (!zeile(&p, stempel, sizeof stempel) || !zeile(&p, maker, sizeof maker) || !zeile(&p, x.var, sizeof x.var) ||
        !zeile(&p, x.dist, sizeof x.dist))
        return 0;
    long long groesse = 0, zeit = 0;
    // The file must name the very folder it was asked for; another spelling of the path is
    // refused.
    if (sscanf(stempel, "%lld %lld", &groesse, &zeit) != 2 || strcmp(x.var, var) != 0) return 0;
    PLAT_STEMPEL st;
    lsr_stempel(x.dist, &st);
    // Without the test for a negative size, a stored "-1 -1" would match a missing ls-R.
    if (st.groesse < 0 || st.groesse != groesse || st.zeit != zeit) return 0;
    x.maker = strcmp(maker, "1") == 0;
    *a = x;
    return 1;
}

int tds_antworten_schreiben(const TDS_ANTWORTEN* a) {
    char name[160];
    PLAT_STEMPEL st;
    // The stamp is taken at writing. Without an ls-R nothing is kept, since nothing could show
    // later that the answers still hold.
    lsr_stempel(a->dist, &st);
    if (st.groesse < 0 || !dateiname(a->var, name, sizeof name)) return 0;
    char text[512];
    // The order of the lines must match the reads in tds_antworten_lesen().
    int n = snprintf(text, sizeof text, "%lld %lld\n%d\n%s\n%s\n", (long long)st.groesse, (long long)st.zeit,
                     a->maker ? 1 : 0, a->var, a->dist);
    if (n <= 0 || n >= (int)sizeof text) return 0;
    FHANDLE h = Fcreate(name, 0);
    if (h == INVALID_FHANDLE || h == 0) return 0;
    int gut = Fwrite(h, n, text) == n;
    Fclose(h);
    return gut;
}
