#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The application's one source of random numbers. It draws from the system's
// cryptographic generator until a test seeds it (a repeatable sequence) or
// gives it numbers of its own.
class Random {
public:
    static std::uint32_t next32();
    // A number below `upperBound`, every one equally likely; 0 when the bound is 0.
    static std::uint32_t uniform(std::uint32_t upperBound);

    static void seed(std::uint64_t seed);
    using Source = std::function<std::uint32_t()>;
    static void setSource(Source source);
    static void useSystemSource();
};

}  // namespace platform
