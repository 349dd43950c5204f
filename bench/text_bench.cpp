// Speed of the text of pages, printed, never asserted: the text of every
// page of the 1200-page and the long fixture documents, and a search for
// a word they do not hold (every page read), each cold (fonts and page
// texts not yet read) and warm. A program of its own, not a test:
//   build/native/bench/bw_bench_text   (needs the build's fixtures)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dvi_doc.h"
#include "engine/pages.h"
#include "text/search.h"
#include "tests/support/test_doc.h"

namespace {

double ms_seit(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double text_aller_seiten(DVI_DOC* doc, int32_t n, size_t* bytes) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<char> aus;
    for (int32_t i = 0; i < n; ++i) text_der_seite(doc, i, false, &aus);
    *bytes = aus.size();
    return ms_seit(t0);
}

double suche(DVI_DOC* doc, const std::vector<uint32_t>& muster) {
    auto t0 = std::chrono::steady_clock::now();
    TEXT_FUND f = {};
    text_finden(doc, muster, false, true, TEXT_VOR_ANFANG, 0, &f);
    return ms_seit(t0);
}

class TextBenchmark : public ::testing::TestWithParam<const char*> {};

TEST_P(TextBenchmark, ExtractAndSearch) {
    TestDoc t;
    if (!t.fixture(GetParam())) GTEST_SKIP() << "fixture " << GetParam() << " not built";
    int32_t n = text_seitenzahl(t.doc);
    ASSERT_GT(n, 0);
    size_t bytes = 0;
    double kalt = text_aller_seiten(t.doc, n, &bytes);
    double warm = text_aller_seiten(t.doc, n, &bytes);
    std::vector<uint32_t> muster = text_muster("Nirgendwort", false);
    double s_kalt = suche(t.doc, muster);
    double s_warm = suche(t.doc, muster);
    std::printf("%s: %d pages, %zu bytes of text\n", GetParam(), (int)n, bytes);
    std::printf("  text of every page: cold %.1f ms, warm %.1f ms (%.1f ms per 1000 pages)\n", kalt, warm,
                warm * 1000 / n);
    std::printf("  search through every page: cold %.1f ms, warm %.2f ms (%.2f ms per 1000 pages)\n", s_kalt, s_warm,
                s_warm * 1000 / n);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TextBenchmark, ::testing::Values("pages1200", "long"));

}  // namespace
