// The figures' writer: what a monitoring system reads must parse, and counting from many
// threads at once must lose nothing.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "server/metrics/Metrics.h"

using namespace server::metrics;

TEST(Metrics, RendersEachTypeWithItsHelpTypeAndLabels)
{
    Registry r;
    r.Counters("pomtaro_test_calls_total", "calls\nseen", {"path"}).With({"/a\"b\\c"}).Inc(3);
    r.Gauges("pomtaro_test_users", "users now").With().Set(-2);
    auto& h = r.Histograms("pomtaro_test_seconds", "time", {0.5, 1}).With();
    for (double v : {0.1, 0.5, 0.7, 4.0}) h.Observe(v);
    EXPECT_EQ(r.Render(),
              "# HELP pomtaro_test_calls_total calls\\nseen\n"
              "# TYPE pomtaro_test_calls_total counter\n"
              "pomtaro_test_calls_total{path=\"/a\\\"b\\\\c\"} 3\n"
              "# HELP pomtaro_test_seconds time\n"
              "# TYPE pomtaro_test_seconds histogram\n"
              "pomtaro_test_seconds_bucket{le=\"0.5\"} 2\n"
              "pomtaro_test_seconds_bucket{le=\"1\"} 3\n"
              "pomtaro_test_seconds_bucket{le=\"+Inf\"} 4\n"
              "pomtaro_test_seconds_sum 5.3\n"
              "pomtaro_test_seconds_count 4\n"
              "# HELP pomtaro_test_users users now\n"
              "# TYPE pomtaro_test_users gauge\n"
              "pomtaro_test_users -2\n");
}

TEST(Metrics, TheSameNameGivesTheSameFigureAndAnotherTypeIsRefused)
{
    Registry r;
    auto& a = r.Counters("pomtaro_x_total", "x", {"k"}).With({"1"});
    auto& b = r.Counters("pomtaro_x_total", "x", {"k"}).With({"1"});
    EXPECT_EQ(&a, &b);
    EXPECT_THROW(r.Gauges("pomtaro_x_total", "x"), std::logic_error);
    EXPECT_THROW(r.Counters("pomtaro_x_total", "x", {"k"}).With({}), std::logic_error);
    EXPECT_EQ(&Registry::Of("metrics-test"), &Registry::Of("metrics-test"));
}

TEST(Metrics, CountsFromManyThreadsWhileRendering)
{
    Registry r;
    auto& counters = r.Counters("pomtaro_t_total", "t", {"n"});
    auto& h = r.Histograms("pomtaro_t_seconds", "t", SecondsBuckets()).With();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10000; ++i) {
                counters.With({std::to_string(i % 4)}).Inc();
                h.Observe(0.001 * t);
            }
        });
    std::thread reader([&] {
        for (int i = 0; i < 50; ++i) EXPECT_FALSE(r.Render().empty());
    });
    for (auto& t : threads) t.join();
    reader.join();
    uint64_t total = 0;
    for (int n = 0; n < 4; ++n) total += counters.With({std::to_string(n)}).Value();
    EXPECT_EQ(total, 80000u);
    uint64_t observed = 0;
    for (uint64_t c : h.Counts()) observed += c;
    EXPECT_EQ(observed, 80000u);
}
