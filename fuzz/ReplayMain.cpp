// Replays a fuzz target over files, without libFuzzer: every file named, and
// every file inside the folders named, is handed to LLVMFuzzerTestOneInput
// once, in name order. A crash or a sanitizer report fails the run; so does a
// folder that holds no file, which would make the run prove nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& place) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(place)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(place)) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(place)) {
        files.push_back(place);
    }
    return files;
}

std::vector<char> contentsOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t replayed = 0;
    for (int index = 1; index < argc; ++index) {
        auto files = inputsIn(argv[index]);
        if (files.empty()) {
            std::fprintf(stderr, "No inputs in %s\n", argv[index]);
            return 1;
        }
        for (const auto& file : files) {
            std::vector<char> bytes = contentsOf(file);
            // A copy of exactly the input's size, so that reading past its end is caught.
            std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
            auto* start = input.empty() ? nullptr : input.data();
            LLVMFuzzerTestOneInput(start, input.size());
            ++replayed;
        }
    }
    std::printf("Replayed %zu inputs\n", replayed);
    return 0;
}
