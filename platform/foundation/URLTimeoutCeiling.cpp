/*
 * Keeps one process-wide time-out ceiling in an atomic. set stores zero, negative and NaN values
 * as 0.
 */
#include "platform/foundation/URLTimeoutCeiling.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<double> ceiling{0};

}  // namespace

void URLTimeoutCeiling::set(double seconds) { ceiling = seconds > 0 ? seconds : 0; }

double URLTimeoutCeiling::seconds() { return ceiling; }

}  // namespace platform
