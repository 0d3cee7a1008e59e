/*
 * Makes a request from an address and a time-out kept as given; every other field keeps its
 * default.
 */
#include "platform/foundation/URLRequest.h"

namespace platform {

URLRequest::URLRequest(std::string URL, double timeoutInterval)
    : _URL(std::move(URL)), _timeoutInterval(timeoutInterval) {}

}  // namespace platform
