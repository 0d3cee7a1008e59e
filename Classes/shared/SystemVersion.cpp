/*
 * Compares dotted version strings number by number, padding the shorter with zeros, and checks the
 * device's own version against a given one.
 */
#include "Classes/shared/SystemVersion.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/ui/Device.h"

namespace {
// The numbers of "5.1.2": each part's leading digits ("0b2" reads 0, "beta" 0).
std::vector<long> parts(const std::string& version) {
    std::vector<long> numbers{0};
    bool inDigits = true;
    for (char c : version) {
        if (c == '.') {
            numbers.push_back(0);
            inDigits = true;
        } else if (inDigits && std::isdigit(static_cast<unsigned char>(c)) && numbers.back() < 100000000) {
            numbers.back() = numbers.back() * 10 + (c - '0');
        } else {
            inDigits = false;
        }
    }
    return numbers;
}
}  // namespace

int SystemVersion::compare(const std::string& version, const std::string& other) {
    std::vector<long> left = parts(version);
    std::vector<long> right = parts(other);
    std::size_t count = std::max(left.size(), right.size());
    // Padding makes "5.0" equal "5" and "4.3.5" later than "4.3".
    left.resize(count, 0);
    right.resize(count, 0);
    for (std::size_t index = 0; index < count; ++index) {
        if (left[index] != right[index]) {
            return left[index] < right[index] ? -1 : 1;
        }
    }
    return 0;
}

bool SystemVersion::isAtLeast(const std::string& version) {
    return compare(platform::Device::currentDevice()->systemVersion(), version) >= 0;
}
