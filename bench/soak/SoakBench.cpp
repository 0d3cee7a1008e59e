// A long use of the application in one process: a round of reader actions
// through all eleven tabs (those under More too), two screens deep where a tab
// has them, with pulls, turns of the phone, trips to the home screen and
// notifications opened from outside, repeated until --commands commands were
// done, against the newsroom inside the program.
//
// After the first --warm-up commands (caches, stored pages and pictures,
// fonts, pools filled once) the resident size and the allocator's committed
// memory are read every --every commands, each time at the end of a round
// (the News tab on screen). What is kept per visit shows as a
// line rising with the commands; flat means nothing is kept. The last line is
// the ratio of the last reading to the first.
//
//   bench_soak [--commands 3000] [--warm-up 300] [--every 300] [--home DIR] [--round FILE]
//
// --round: a journey file (one command a line) to repeat instead of the
// round below, to find which visits keep memory.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/src/JourneyCommand.h"
#include "app/src/JourneyInterpreter.h"
#include "app/src/MorvikProgram.h"

#if VELA_MIMALLOC
#include <mimalloc.h>
#elif defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator statistics (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// One round: every tab once, two screens deep where there are two, and the
// phone's own events between them.
const char* const round[] = {
    "tab News",
    "link Flere tar bussen til Morvik",
    "segment 1",
    "back",
    "tap Sport",
    "tap Headlines",
    "tab Video",
    "pull 80",
    "row 1 5",
    "accessory 0 1",
    "back",
    "rotate landscape",
    "swipe left",
    "rotate portrait",
    "back",
    "tab Programs",
    "pull 80",
    "row 1 5",
    "back",
    "tab Live",
    "cancel-video",
    "tab Blog",
    "pull 80",
    "row 1 0",
    "row 0 0",
    "back",
    "back",
    "search grønnes if",
    "back",
    "back",
    "tab Tip us",
    "rotate landscape",
    "rotate portrait",
    "tab Weather",
    "link Oslo",
    "back",
    "tab More Apps",
    "pull 80",
    "row 0 1",
    "tab Feedback",
    "cancel",
    "tab Push-notifications",
    "switch 1 0",
    "switch 1 0",
    "tab About",
    "background 1",
    "push {\"d\": \"b\"}",
    "tab News",
};

struct Reading {
    int commands = 0;
    double residentMegabytes = 0;
    double heapMegabytes = 0;
};

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

// What the allocator holds for the program: mimalloc's committed memory in
// the builds that allocate with it, the bytes in use otherwise (as
// AddressSanitizer's allocator counts them in the debug build).
double heapMegabytes() {
#if VELA_MIMALLOC
    std::size_t elapsed = 0, user = 0, system = 0, rss = 0, peakRss = 0, commit = 0, peakCommit = 0, faults = 0;
    mi_process_info(&elapsed, &user, &system, &rss, &peakRss, &commit, &peakCommit, &faults);
    return commit / (1024.0 * 1024.0);
#elif defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes() / (1024.0 * 1024.0);
#else
    return ::mallinfo2().uordblks / (1024.0 * 1024.0);
#endif
}

Reading readNow(int commands) { return {commands, residentMegabytes(), heapMegabytes()}; }

std::string temporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-bench-soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary home");
    }
    return pattern;
}

struct Soak {
    int commands = 3000;
    int warmUp = 300;
    int every = 300;
    std::vector<Reading> readings;
    std::map<std::string, int> failures;    // a command that could not be done, and how often
    std::map<std::string, double> seconds;  // wall time spent in each command of the round

    std::vector<JourneyCommand> journey;  // one round

    int operator()(MorvikProgram::FrontEndContext& context) {
        int nextReading = warmUp;
        for (int done = 0; done < commands; ++done) {
            const JourneyCommand& command = journey[done % journey.size()];
            auto started = std::chrono::steady_clock::now();
            JourneyInterpreter::Outcome outcome = context.interpreter.perform(command);
            seconds[command.text()] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (!outcome.done) {
                ++failures[command.text() + ": " + outcome.message];
            }
            // Read at the end of a round only, so that every reading is taken
            // on the same screen with the same screens visited before it.
            int count = done + 1;
            bool roundEnds = count % static_cast<int>(journey.size()) == 0;
            if (roundEnds && count >= nextReading) {
                readings.push_back(readNow(count));
                nextReading = std::max(nextReading + every, count + 1);
            }
        }
        return 0;
    }
};

// The readings' straight-line trend: what a kept allocation per visit adds
// shows here even when single readings swing with the allocator's pages.
double slopePerThousand(const std::vector<Reading>& readings, double Reading::* figure) {
    double n = static_cast<double>(readings.size());
    double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
    for (const Reading& reading : readings) {
        double x = reading.commands / 1000.0;
        sumX += x;
        sumY += reading.*figure;
        sumXX += x * x;
        sumXY += x * reading.*figure;
    }
    double spread = n * sumXX - sumX * sumX;
    return spread == 0 ? 0 : (n * sumXY - sumX * sumY) / spread;
}

void report(const Soak& soak, std::size_t roundLength) {
    std::printf("%d commands, rounds of %zu; read at the end of a round, from command %d on\n", soak.commands,
                roundLength, soak.warmUp);
    std::printf("%8s  %12s  %10s\n", "commands", "resident MB", "heap MB");
    for (const Reading& reading : soak.readings) {
        std::printf("%8d  %12.1f  %10.1f\n", reading.commands, reading.residentMegabytes, reading.heapMegabytes);
    }
    const Reading& first = soak.readings.front();
    const Reading& last = soak.readings.back();
    std::printf("last/first: resident %.3f, heap %.3f\n", last.residentMegabytes / first.residentMegabytes,
                last.heapMegabytes / first.heapMegabytes);
    std::printf("trend (least squares): resident %+.2f MB, heap %+.2f MB per 1000 commands\n",
                slopePerThousand(soak.readings, &Reading::residentMegabytes),
                slopePerThousand(soak.readings, &Reading::heapMegabytes));
    std::vector<std::pair<double, std::string>> slowest;
    for (const auto& [command, seconds] : soak.seconds) {
        slowest.emplace_back(seconds, command);
    }
    std::sort(slowest.rbegin(), slowest.rend());
    slowest.resize(std::min<std::size_t>(slowest.size(), 3));
    for (const auto& [seconds, command] : slowest) {
        std::printf("%.1f s in \"%s\"\n", seconds, command.c_str());
    }
    for (const auto& [what, times] : soak.failures) {
        std::printf("not done %d times: %s\n", times, what.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::string(argv[index]) == "--help" || std::string(argv[index]) == "-h") {
            std::printf(
                "bench_soak [--commands 3000] [--warm-up 300] [--every 300] [--home DIR] [--round FILE]\n"
                "  --round FILE: a journey (one command a line) to repeat instead of the round through every "
                "tab\n");
            return 0;
        }
    }
    std::map<std::string, std::string> options{{"--commands", "3000"}, {"--warm-up", "300"}, {"--every", "300"}};
    for (int index = 1; index + 1 < argc; index += 2) {
        options[argv[index]] = argv[index + 1];
    }
    try {
        Soak soak;
        if (options["--round"].empty()) {
            for (const char* line : round) {
                soak.journey.push_back(JourneyCommand::parse(line));
            }
        } else {
            std::ifstream file(options["--round"]);
            std::stringstream text;
            text << file.rdbuf();
            soak.journey = JourneyCommand::parseJourney(text.str());
            if (soak.journey.empty()) {
                throw std::runtime_error("no round in " + options["--round"]);
            }
        }
        soak.commands = std::stoi(options["--commands"]);
        soak.warmUp = std::stoi(options["--warm-up"]);
        soak.every = std::max(1, std::stoi(options["--every"]));
        if (soak.commands < soak.warmUp + static_cast<int>(soak.journey.size()) || soak.warmUp < 1) {
            throw std::runtime_error("--warm-up must be at least 1 and a round less than --commands");
        }
        bool ownHome = options["--home"].empty();
        ProgramSettings settings;
        settings.home = ownHome ? temporaryHome() : options["--home"];
        // What the commands print is dropped: kept, it would grow with them.
        std::istringstream input;
        std::ofstream output("/dev/null");
        std::ostringstream errors;
        MorvikProgram program(settings, input, output, errors);
        program.setFrontEnd([&soak](MorvikProgram::FrontEndContext& context) { return soak(context); });
        int status = program.run();
        if (status != 0) {
            throw std::runtime_error("the program ended with status " + std::to_string(status) + ": " + errors.str());
        }
        report(soak, soak.journey.size());
        if (ownHome) {
            std::error_code ignored;
            std::filesystem::remove_all(settings.home, ignored);
        }
        return soak.failures.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "bench_soak: " << error.what() << "\n";
        return 1;
    }
}
