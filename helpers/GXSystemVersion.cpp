/*
 * Compares version texts character by character, except that where both sides have a digit the
 * whole digit runs are compared as numbers. The device's system version is then checked against a
 * given one.
 */
#include "helpers/GXSystemVersion.h"

#include <cctype>

#include "platform/ui/Device.h"

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The run of digits starting at `position`, without leading zeros.
std::string_view digitRun(std::string_view text, std::size_t& position) {
    std::size_t start = position;
    while (position < text.size() && isDigit(text[position])) {
        ++position;
    }
    std::string_view run = text.substr(start, position - start);
    while (run.size() > 1 && run.front() == '0') {
        run.remove_prefix(1);
    }
    return run;
}

}  // namespace

int GXSystemVersion::compareVersions(std::string_view left, std::string_view right) {
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        if (isDigit(left[l]) && isDigit(right[r])) {
            std::string_view a = digitRun(left, l);
            std::string_view b = digitRun(right, r);
            // Without leading zeros, a longer run is the larger number and equal lengths compare
            // digit by digit: "10" beats "5" on length, and "007" equals "7".
            if (a.size() != b.size()) {
                return a.size() < b.size() ? -1 : 1;
            }
            if (int order = a.compare(b); order != 0) {
                return order < 0 ? -1 : 1;
            }
            continue;
        }
        if (left[l] != right[r]) {
            return left[l] < right[r] ? -1 : 1;
        }
        ++l;
        ++r;
    }
    // The side that runs out first is the earlier, so "5.0" comes before "5.0.1".
    bool leftLeft = l < left.size();
    bool rightLeft = r < right.size();
    return leftLeft == rightLeft ? 0 : (leftLeft ? 1 : -1);
}

bool GXSystemVersion::systemVersionIsAtLeast(std::string_view version) {
    return compareVersions(platform::Device::currentDevice()->systemVersion(), version) >= 0;
}
