// Reading feed and expiry dates: the common forms read directly
// (DateFormatter::dateFromString) against ICU's readers alone
// (dateFromStringWithICU), over the same dates.
//
// BM_*_Quick and BM_*_ICU read the whole set once per iteration with one
// formatter, as a list's cells do. BM_FirstDate_* make a new formatter and read
// one date, which is what a screen pays for its first date (ICU loads the time
// zones' display names then). "ratio" is ICU's processor time over the quick
// path's, measured in the same iteration.

#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.h"

namespace {

constexpr const char* feedPattern = "EEE, dd MMM yyyy HH:mm:ss zzz";
constexpr const char* expiryPattern = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZ";

std::vector<std::string> feedDates() {
    const char* zones[] = {"GMT", "+0200", "CEST", "EST", "PDT", "UT", "+01:00", "-0500"};
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    std::vector<std::string> dates;
    for (int index = 0; index < 240; ++index) {
        char text[64];
        std::snprintf(text, sizeof text, "%s, %02d %s %d %02d:%02d:%02d %s", weekdays[index % 7], 1 + index % 28,
                      months[index % 12], 2000 + index % 30, index % 24, index % 60, (index * 7) % 60,
                      zones[index % 8]);
        dates.emplace_back(text);
    }
    return dates;
}

std::vector<std::string> expiryDates() {
    const char* zones[] = {"+0200", "Z", "-0500", "+02:00"};
    std::vector<std::string> dates;
    for (int index = 0; index < 240; ++index) {
        char text[64];
        std::snprintf(text, sizeof text, "%d-%02d-%02dT%02d:%02d:%02d.%03d%s", 2000 + index % 30, 1 + index % 12,
                      1 + index % 28, index % 24, index % 60, (index * 7) % 60, index % 1000, zones[index % 4]);
        dates.emplace_back(text);
    }
    return dates;
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

template <typename Read>
double timeOf(Read read) {
    double start = processorSeconds();
    read();
    return processorSeconds() - start;
}

void readAll(benchmark::State& state, const char* pattern, const std::vector<std::string>& dates) {
    platform::DateFormatter formatter(pattern, "en_GB");
    double quick = 0;
    double icu = 0;
    for (auto _ : state) {
        quick += timeOf([&] {
            for (const std::string& date : dates) {
                benchmark::DoNotOptimize(formatter.dateFromString(date));
            }
        });
        icu += timeOf([&] {
            for (const std::string& date : dates) {
                benchmark::DoNotOptimize(formatter.dateFromStringWithICU(date));
            }
        });
    }
    state.counters["ratio"] = icu / quick;
    state.counters["quick_ns_per_date"] = quick * 1e9 / (state.iterations() * dates.size());
    state.counters["icu_ns_per_date"] = icu * 1e9 / (state.iterations() * dates.size());
}

void BM_FeedDates(benchmark::State& state) { readAll(state, feedPattern, feedDates()); }
BENCHMARK(BM_FeedDates);

void BM_ExpiryDates(benchmark::State& state) { readAll(state, expiryPattern, expiryDates()); }
BENCHMARK(BM_ExpiryDates);

void BM_FirstFeedDate(benchmark::State& state) {
    double quick = 0;
    double icu = 0;
    for (auto _ : state) {
        quick += timeOf([] {
            platform::DateFormatter formatter(feedPattern, "en_GB");
            benchmark::DoNotOptimize(formatter.dateFromString("Tue, 04 Sep 2012 12:00:00 CEST"));
        });
        icu += timeOf([] {
            platform::DateFormatter formatter(feedPattern, "en_GB");
            benchmark::DoNotOptimize(formatter.dateFromStringWithICU("Tue, 04 Sep 2012 12:00:00 CEST"));
        });
    }
    state.counters["ratio"] = icu / quick;
    state.counters["quick_us"] = quick * 1e6 / state.iterations();
    state.counters["icu_us"] = icu * 1e6 / state.iterations();
}
BENCHMARK(BM_FirstFeedDate);

}  // namespace
