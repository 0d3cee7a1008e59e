#include "platform/foundation/Random.h"

#include <sys/random.h>

#include <memory>
#include <mutex>
#include <random>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {

std::mutex randomMutex;
Random::Source& testSource() {
    static Random::Source source;
    return source;
}

// The kernel's generator answers four bytes in one call; OpenSSL's, which it
// seeds, would first set up its own generator, a cost of its own at launch
// for the first number drawn.
std::uint32_t systemNumber() {
    std::uint32_t number = 0;
    if (::getrandom(&number, sizeof number, 0) == static_cast<ssize_t>(sizeof number)) {
        return number;
    }
    Data bytes = Crypto::randomBytes(4);
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

std::uint32_t Random::next32() {
    Source source;
    {
        std::lock_guard lock(randomMutex);
        source = testSource();
    }
    return source ? source() : systemNumber();
}

std::uint32_t Random::uniform(std::uint32_t upperBound) {
    if (upperBound < 2) {
        return 0;
    }
    // Numbers below 2^32 mod upperBound would make the low results likelier.
    std::uint32_t threshold = static_cast<std::uint32_t>(-upperBound) % upperBound;
    while (true) {
        std::uint32_t number = next32();
        if (number >= threshold) {
            return number % upperBound;
        }
    }
}

void Random::seed(std::uint64_t seed) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    auto engine = std::make_shared<std::mt19937>(sequence);
    auto engineMutex = std::make_shared<std::mutex>();
    setSource([engine, engineMutex] {
        std::lock_guard lock(*engineMutex);
        return static_cast<std::uint32_t>((*engine)());
    });
}

void Random::setSource(Source source) {
    std::lock_guard lock(randomMutex);
    testSource() = std::move(source);
}

void Random::useSystemSource() { setSource({}); }

namespace {
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset("Random", SharedInstances::Stage::settings,
                                                                             [] { Random::useSystemSource(); });
}  // namespace

}  // namespace platform
