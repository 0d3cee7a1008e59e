#pragma once

#include <algorithm>
#include <cstdlib>

// The size a benchmark works on (items, files, requests): `full` as written,
// or a tiny one when VELA_BENCH_TINY is set. The test command runs every
// benchmark program once that way, so that a benchmark that no longer runs
// fails the build; its figures then mean nothing.
inline int benchSize(int full) {
    static const bool tiny = std::getenv("VELA_BENCH_TINY") != nullptr;
    return tiny ? std::min(full, 20 + full / 500) : full;
}
