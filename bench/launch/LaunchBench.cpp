// What a launch to the first screen costs the program, against the floor
// (bench_launch_floor: the same libraries linked, the newsroom inside
// started, one libcurl GET of the front page, one SQLite file), each in
// processes of its own:
//
//   cold: a fresh home (the packaged databases copied, every first fetch made);
//   warm: the home filled by one earlier launch.
//
// Processor time (user + system) and peak resident size are the child's own,
// read with wait4; wall time runs from the fork to the child's end. The
// embedded newsroom runs inside the child, so its work is counted too. Times
// are the best and the median of --runs launches, with the slowest over the
// median (a stall shows there); the peak is the largest. The ratio to the
// floor is what the table is for.
//
// --instructions N: then N launches of each under valgrind's callgrind,
// every thread counted, and the instructions' medians and ratio.
//
// Then the reader's way to a big list, on a fresh home each time, against a
// newsroom in this process whose blog category Politikk has --items stories:
//
//   blog:     -e 'tab Blog'
//   politikk: -e 'tab Blog; tap Politikk'
//             (the list keeps the first FetchLimits::listItems of them)
//
//   bench_launch [--runs 5] [--items 20000] [--instructions 0] [--program path/to/vela-morvik]
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
    double wallMilliseconds = 0;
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
    auto began = std::chrono::steady_clock::now();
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
    std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - began;
    return {milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime), wall.count(), usage.ru_maxrss};
}

std::string temporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-bench-launch-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary home");
    }
    return pattern;
}

// Every launch of one kind.
struct Launches {
    std::vector<Cost> all;

    void add(const Cost& cost) { all.push_back(cost); }

    std::vector<double> sorted(double Cost::* field) const {
        std::vector<double> values;
        for (const Cost& cost : all) {
            values.push_back(cost.*field);
        }
        std::sort(values.begin(), values.end());
        return values;
    }
    double best(double Cost::* field) const { return sorted(field).front(); }
    double median(double Cost::* field) const {
        auto values = sorted(field);
        std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }
    double slowest(double Cost::* field) const { return sorted(field).back(); }
    double peakMegabytes() const {
        long peak = 0;
        for (const Cost& cost : all) {
            peak = std::max(peak, cost.peakKilobytes);
        }
        return peak / 1024.0;
    }
};

void printHeading() {
    std::printf("%-8s  %7s %7s %5s  %7s %7s %5s  %7s %7s %5s  %6s  %6s %6s\n", "launch", "app cpu", "floor", "ratio",
                "wall", "floor", "ratio", "median", "floor", "ratio", "max/md", "app MB", "floor");
}

void printRow(const char* launch, const Launches& application, const Launches& floor) {
    auto cpu = &Cost::processorMilliseconds;
    auto wall = &Cost::wallMilliseconds;
    std::printf("%-8s  %7.1f %7.1f %5.2f  %7.1f %7.1f %5.2f  %7.1f %7.1f %5.2f  %6.2f  %6.1f %6.1f\n", launch,
                application.best(cpu), floor.best(cpu), application.best(cpu) / floor.best(cpu), application.best(wall),
                floor.best(wall), application.best(wall) / floor.best(wall), application.median(wall),
                floor.median(wall), application.median(wall) / floor.median(wall),
                application.slowest(wall) / application.median(wall), application.peakMegabytes(),
                floor.peakMegabytes());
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

std::filesystem::path ownFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

std::string programBesideThis() { return (ownFolder().parent_path() / "app" / "vela-morvik").string(); }

std::string floorBesideThis() { return (ownFolder() / "bench_launch_floor").string(); }

// The instructions of one launch, all threads counted, as callgrind counts them.
double instructionsOf(const std::vector<std::string>& arguments) {
    std::string output = temporaryHome() + "/callgrind.txt";
    std::vector<std::string> underValgrind{"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
    underValgrind.insert(underValgrind.end(), arguments.begin(), arguments.end());
    run(underValgrind, output);
    std::ifstream log(output);
    std::string line;
    double collected = -1;
    while (std::getline(log, line)) {
        auto found = line.find("Collected :");
        if (found != std::string::npos) {
            collected = std::stod(line.substr(found + 11));
        }
    }
    std::filesystem::remove_all(std::filesystem::path(output).parent_path());
    if (collected < 0) {
        throw std::runtime_error("callgrind counted nothing for " + arguments.front());
    }
    return collected;
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Cold and warm launches and floors under callgrind, `runs` of each.
void measureInstructions(const std::string& program, const std::string& floor, int runs,
                         std::vector<std::string>& homes) {
    std::vector<double> cold, warm, floorCold, floorWarm;
    for (int round = 0; round < runs; ++round) {
        std::string home = temporaryHome();
        std::string floorHome = temporaryHome();
        homes.push_back(home);
        homes.push_back(floorHome);
        cold.push_back(instructionsOf({program, "--home", home, "--dump"}));
        warm.push_back(instructionsOf({program, "--home", home, "--dump"}));
        floorCold.push_back(instructionsOf({floor, "--home", floorHome}));
        floorWarm.push_back(instructionsOf({floor, "--home", floorHome}));
    }
    std::printf("Instructions (callgrind, all threads), median of %d launches each:\n", runs);
    std::printf("%-8s  %9s  %9s  %6s\n", "launch", "app M", "floor M", "ratio");
    std::printf("%-8s  %9.1f  %9.1f  %6.2f\n", "cold", medianOf(cold) / 1e6, medianOf(floorCold) / 1e6,
                medianOf(cold) / medianOf(floorCold));
    std::printf("%-8s  %9.1f  %9.1f  %6.2f\n", "warm", medianOf(warm) / 1e6, medianOf(floorWarm) / 1e6,
                medianOf(warm) / medianOf(floorWarm));
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options{{"--runs", "5"},
                                               {"--items", "20000"},
                                               {"--instructions", "0"},
                                               {"--program", programBesideThis()},
                                               {"--floor", floorBesideThis()}};
    for (int index = 1; index + 1 < argc; index += 2) {
        options[argv[index]] = argv[index + 1];
    }
    std::vector<std::string> homes;
    try {
        const std::string program = options["--program"];
        const std::string floor = options["--floor"];
        int runs = std::stoi(options["--runs"]);
        Launches cold, warm, floorCold, floorWarm;
        for (int round = 0; round < runs; ++round) {
            std::string home = temporaryHome();
            std::string floorHome = temporaryHome();
            homes.push_back(home);
            homes.push_back(floorHome);
            floorCold.add(run({floor, "--home", floorHome}));
            cold.add(run({program, "--home", home, "--dump"}));
            floorWarm.add(run({floor, "--home", floorHome}));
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
        Launches blog, politikk;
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
        std::printf(
            "%d launches each; milliseconds: best processor time, best and median wall time, the slowest\n"
            "wall time over the median; the largest peak. floor = bench_launch_floor (cold: a fresh home).\n",
            runs);
        printHeading();
        printRow("cold", cold, floorCold);
        printRow("warm", warm, floorWarm);
        printRow("blog", blog, floorCold);
        printRow("politikk", politikk, floorCold);
        std::printf("politikk: 'tab Blog; tap Politikk' with %d stories in the category\n", items);
        if (int counted = std::stoi(options["--instructions"]); counted > 0) {
            measureInstructions(program, floor, counted, homes);
        }
    } catch (const std::exception& error) {
        std::cerr << "bench_launch: " << error.what() << "\n";
        return 1;
    }
    for (const std::string& home : homes) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    return 0;
}
