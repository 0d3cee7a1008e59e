#include "platform/foundation/URLRequest.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<double> longestInterval{0};

}  // namespace

URLRequest::URLRequest(std::string URL, double timeoutInterval)
    : _URL(std::move(URL)), _timeoutInterval(timeoutInterval) {}

void URLRequest::setLongestTimeoutInterval(double seconds) { longestInterval = seconds > 0 ? seconds : 0; }

double URLRequest::longestTimeoutInterval() { return longestInterval; }

}  // namespace platform
