// The article list's load path end to end, against the bare pipeline on the
// same bytes, for feeds of 1,000, 2,000, 5,000 and 20,000 items served by the
// newsroom on loopback. A list keeps the first FetchLimits::listItems (2,000)
// items of its feed and reads past the rest; the bare pipeline copies the
// fields of those items alone, so both sides do the same work at every size
// and the rows past the cap show what the items read past cost.
//
//   cold: no list stored yet. The application's ArticleListLoader fetches,
//         parses, stores and makes the rows; the bare pipeline does one GET,
//         a libxml2 SAX parse copying the story fields and one SQLite insert
//         of the fetched bytes.
//   warm: the list stored by a cold load, read back. The application's
//         loader (its freshness check, the stored list, the rows) against one
//         SQLite select and a libplist read of the same row.
//
// Every measurement runs in a process of its own (this program, started
// again with --child), so the peak memory reported is that process's whole
// peak resident size. Times are milliseconds until the list is ready (its
// freeing is not counted, for either side): wall-clock, and the measuring
// process's own processor time (user + system; the newsroom's work is not in
// it), each the best of --runs processes; the peak is the largest of them.
// On a machine busy with other work the processor times are the steadier.
//
//   bench_list_load [--runs 5] [--items 1000,2000,5000,20000]
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchFeed.h"
#include "Measurements.h"
#include "newsroom/src/Newsroom.h"
#include "platform/foundation/FetchLimits.h"

namespace {

struct Sample {
    double milliseconds = 0;
    double processorMilliseconds = 0;
    long peakKilobytes = 0;
    long startKilobytes = 0;
    std::size_t stories = 0;
};

// User and system time of this process.
double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto milliseconds = [](const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int runChild(const std::string& mode, const MeasurementSetting& setting) {
    using Clock = std::chrono::steady_clock;
    bool application = mode.rfind("application", 0) == 0;
    bool warm = mode.find("warm") != std::string::npos;
    application ? prepareApplication(setting) : prepareBare(setting);
    long start = peakKilobytes();
    double processorStart = processorMilliseconds();
    auto began = Clock::now();
    Loaded loaded = application ? (warm ? readListBackThroughApplication(setting) : loadListThroughApplication(setting))
                                : (warm ? readListBackBare(setting) : loadListBare(setting));
    std::chrono::duration<double, std::milli> took = Clock::now() - began;
    double processor = processorMilliseconds() - processorStart;
    std::printf("%.3f %.3f %ld %ld %zu\n", took.count(), processor, peakKilobytes(), start, loaded.stories);
    return 0;
}

std::string ownPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

Sample measureInChild(const std::string& mode, const MeasurementSetting& setting) {
    std::string command = ownPath() + " --child " + mode + " --home '" + setting.home + "' --port " +
                          std::to_string(setting.port) + " --items " + std::to_string(setting.items);
    FILE* child = ::popen(command.c_str(), "r");
    Sample sample;
    char line[256] = {};
    bool read = child && std::fgets(line, sizeof line, child);
    int status = child ? ::pclose(child) : -1;
    if (!read || status != 0 ||
        std::sscanf(line, "%lf %lf %ld %ld %zu", &sample.milliseconds, &sample.processorMilliseconds,
                    &sample.peakKilobytes, &sample.startKilobytes, &sample.stories) != 5) {
        throw std::runtime_error("the measurement " + mode + " failed");
    }
    if (sample.stories != std::min(static_cast<std::size_t>(setting.items), platform::FetchLimits::listItems)) {
        throw std::runtime_error("the measurement " + mode + " ended with " + std::to_string(sample.stories) +
                                 " stories");
    }
    return sample;
}

std::string temporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-bench-list-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary home");
    }
    return pattern;
}

struct Best {
    Sample best;
    void add(const Sample& sample) {
        if (best.milliseconds == 0 || sample.milliseconds < best.milliseconds) {
            best.milliseconds = sample.milliseconds;
        }
        if (best.processorMilliseconds == 0 || sample.processorMilliseconds < best.processorMilliseconds) {
            best.processorMilliseconds = sample.processorMilliseconds;
        }
        best.peakKilobytes = std::max(best.peakKilobytes, sample.peakKilobytes);
        best.startKilobytes = std::max(best.startKilobytes, sample.startKilobytes);
    }
};

void printRow(int items, const char* load, const Best& application, const Best& bare) {
    std::printf("%7d  %-4s  %8.1f  %8.1f  %6.2f  %8.1f  %8.1f  %6.2f  %8.1f  %8.1f  %8.1f\n", items, load,
                application.best.milliseconds, bare.best.milliseconds,
                application.best.milliseconds / bare.best.milliseconds, application.best.processorMilliseconds,
                bare.best.processorMilliseconds,
                application.best.processorMilliseconds / bare.best.processorMilliseconds,
                application.best.peakKilobytes / 1024.0, bare.best.peakKilobytes / 1024.0,
                application.best.startKilobytes / 1024.0);
    std::fflush(stdout);
}

void measureSize(int port, int items, int runs) {
    Best coldApplication, coldBare, warmApplication, warmBare;
    std::vector<std::string> homes;
    std::string warmHome;
    for (int run = 0; run < runs; ++run) {
        MeasurementSetting application{temporaryHome(), port, items};
        MeasurementSetting bare{temporaryHome(), port, items};
        homes.push_back(application.home);
        homes.push_back(bare.home);
        coldApplication.add(measureInChild("application-cold", application));
        coldBare.add(measureInChild("bare-cold", bare));
        warmHome = application.home;
    }
    for (int run = 0; run < runs; ++run) {
        MeasurementSetting setting{warmHome, port, items};
        warmApplication.add(measureInChild("application-warm", setting));
        warmBare.add(measureInChild("bare-warm", setting));
    }
    printRow(items, "cold", coldApplication, coldBare);
    printRow(items, "warm", warmApplication, warmBare);
    for (const std::string& home : homes) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
}

std::vector<int> itemCounts(const std::string& list) {
    std::vector<int> counts;
    std::stringstream stream(list);
    std::string count;
    while (std::getline(stream, count, ',')) {
        counts.push_back(std::stoi(count));
    }
    return counts;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options{{"--runs", "5"}, {"--items", "1000,2000,5000,20000"}};
    for (int index = 1; index + 1 < argc; index += 2) {
        options[argv[index]] = argv[index + 1];
    }
    try {
        if (options.count("--child")) {
            MeasurementSetting setting{options["--home"], std::stoi(options["--port"]), std::stoi(options["--items"])};
            return runChild(options["--child"], setting);
        }
        std::vector<int> counts = itemCounts(options["--items"]);
        newsroom::Newsroom server;
        for (int items : counts) {
            server.setDocument(benchFeedHost, benchFeedPath(items), benchFeed(items), "application/rss+xml");
        }
        if (!server.start()) {
            throw std::runtime_error("the newsroom does not start");
        }
        std::printf("Best of %s processes each; peak = the measuring process's peak resident size.\n",
                    options["--runs"].c_str());
        std::printf("%7s  %-4s  %8s  %8s  %6s  %8s  %8s  %6s  %8s  %8s  %8s\n", "items", "load", "app ms", "bare ms",
                    "ratio", "app cpu", "bare cpu", "ratio", "app MB", "bare MB", "MB@start");
        for (int items : counts) {
            measureSize(server.port(), items, std::stoi(options["--runs"]));
        }
    } catch (const std::exception& error) {
        std::cerr << "bench_list_load: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
