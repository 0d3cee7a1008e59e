// What a launch to the first screen costs the program, against a bare start
// of the same program (`--help`: the same shared libraries bound, nothing
// launched), each in processes of its own:
//
//   cold: a fresh home (the packaged databases copied, every first fetch made);
//   warm: the home filled by one earlier launch.
//
// Processor time (user + system) and peak resident size are the child's own,
// read with wait4; the embedded newsroom runs inside the child, so its work is
// counted too. Each figure is the best (time) or the largest (peak) of --runs
// launches; the ratio to the bare start is what the table is for.
//
// Then the reader's way to a big list, on a fresh home each time, against a
// newsroom in this process whose blog category Politikk has --items stories:
//
//   blog:     -e 'tab Blog'
//   politikk: -e 'tab Blog; tap Politikk'
//             (the list keeps the first FetchLimits::listItems of them)
//
//   bench_launch [--runs 5] [--items 20000] [--program path/to/vela-morvik]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../list_load/BenchFeed.h"
#include "app/src/EmbeddedNewsroom.h"
#include "newsroom/src/Newsroom.h"
#include "platform/foundation/FetchLimits.h"

namespace {

struct Cost {
    double processorMilliseconds = 0;
    long peakKilobytes = 0;
};

double milliseconds(const timeval& time) { return time.tv_sec * 1000.0 + time.tv_usec / 1000.0; }

// Runs the program with its output (screen and log) in `output`.
Cost run(const std::vector<std::string>& arguments, const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        std::freopen(output.c_str(), "w", stdout);
        ::dup2(::fileno(stdout), 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the launch " + arguments.back() + " failed");
    }
    return {milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), usage.ru_maxrss};
}

std::string temporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-bench-launch-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary home");
    }
    return pattern;
}

struct Best {
    Cost best;
    std::vector<Cost> all;
    void add(const Cost& cost) {
        all.push_back(cost);
        if (best.processorMilliseconds == 0 || cost.processorMilliseconds < best.processorMilliseconds) {
            best.processorMilliseconds = cost.processorMilliseconds;
        }
        best.peakKilobytes = std::max(best.peakKilobytes, cost.peakKilobytes);
    }
};

void printRow(const char* launch, const Best& application, const Best& bare) {
    std::printf("%-8s  %8.1f  %8.1f  %6.2f  %8.1f  %8.1f  %6.2f\n", launch, application.best.processorMilliseconds,
                bare.best.processorMilliseconds,
                application.best.processorMilliseconds / bare.best.processorMilliseconds,
                application.best.peakKilobytes / 1024.0, bare.best.peakKilobytes / 1024.0,
                static_cast<double>(application.best.peakKilobytes) / bare.best.peakKilobytes);
}

// Every launch's figures: the spread behind the best and the largest.
void printSpread(const char* launch, const Best& application) {
    auto [fewest, most] = std::minmax_element(
        application.all.begin(), application.all.end(),
        [](const Cost& a, const Cost& b) { return a.peakKilobytes < b.peakKilobytes; });
    auto [fastest, slowest] = std::minmax_element(
        application.all.begin(), application.all.end(),
        [](const Cost& a, const Cost& b) { return a.processorMilliseconds < b.processorMilliseconds; });
    std::printf("%-8s  cpu %8.1f-%8.1f ms  peak %6.1f-%6.1f MB\n", launch, fastest->processorMilliseconds,
                slowest->processorMilliseconds, fewest->peakKilobytes / 1024.0, most->peakKilobytes / 1024.0);
}

// The journey must have shown the whole category, as far as a list keeps
// stories, or its figures are not those of a big list.
void expectStoriesRead(const std::string& output, int items) {
    std::ifstream log(output);
    std::string line;
    std::size_t kept = std::min(static_cast<std::size_t>(items), platform::FetchLimits::listItems);
    std::string wanted = "stories array has " + std::to_string(kept) + " items";
    while (std::getline(log, line)) {
        if (line.find(wanted) != std::string::npos) {
            return;
        }
    }
    throw std::runtime_error("the journey did not read the " + std::to_string(kept) + " stories");
}

std::string programBesideThis() {
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "app" / "vela-morvik").string();
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options{
        {"--runs", "5"}, {"--items", "20000"}, {"--program", programBesideThis()}};
    for (int index = 1; index + 1 < argc; index += 2) {
        options[argv[index]] = argv[index + 1];
    }
    try {
        const std::string program = options["--program"];
        int runs = std::stoi(options["--runs"]);
        Best cold, warm, bare;
        std::vector<std::string> homes;
        for (int round = 0; round < runs; ++round) {
            std::string home = temporaryHome();
            homes.push_back(home);
            bare.add(run({program, "--help"}));
            cold.add(run({program, "--home", home, "--dump"}));
            warm.add(run({program, "--home", home, "--dump"}));
        }
        EmbeddedNewsroom server;
        int items = std::stoi(options["--items"]);
        server.newsroom().setDocument("blogg.vela.test", "/morvik/kategori/politikk.rss", benchFeed(items),
                                      "application/rss+xml");
        if (!server.start()) {
            throw std::runtime_error("the newsroom does not start");
        }
        std::string newsroom = "http://127.0.0.1:" + std::to_string(server.port());
        Best blog, politikk;
        for (int round = 0; round < runs; ++round) {
            std::string home = temporaryHome();
            homes.push_back(home);
            blog.add(run({program, "--home", home, "--newsroom", newsroom, "-e", "tab Blog"}));
            home = temporaryHome();
            homes.push_back(home);
            std::string output = home + "/output.txt";
            politikk.add(
                run({program, "--home", home, "--newsroom", newsroom, "-e", "tab Blog; tap Politikk"}, output));
            expectStoriesRead(output, items);
        }
        std::printf("Best processor time and largest peak of %d launches each; bare = `--help`.\n", runs);
        std::printf("%-8s  %8s  %8s  %6s  %8s  %8s  %6s\n", "launch", "app cpu", "bare cpu", "ratio", "app MB",
                    "bare MB", "ratio");
        printRow("cold", cold, bare);
        printRow("warm", warm, bare);
        printRow("blog", blog, bare);
        printRow("politikk", politikk, bare);
        std::printf("politikk: 'tab Blog; tap Politikk' with %d stories in the category\n", items);
        std::printf("Spread over the %d launches of each:\n", runs);
        printSpread("bare", bare);
        printSpread("cold", cold);
        printSpread("warm", warm);
        printSpread("blog", blog);
        printSpread("politikk", politikk);
        for (const std::string& home : homes) {
            std::error_code ignored;
            std::filesystem::remove_all(home, ignored);
        }
    } catch (const std::exception& error) {
        std::cerr << "bench_launch: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
