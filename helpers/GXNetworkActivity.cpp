/*
 * Keeps one process-wide count of running fetches and shows the network activity indicator only
 * while it is above zero.
 */
#include "helpers/GXNetworkActivity.h"

#include "platform/ui/Application.h"

namespace {

int runningFetches = 0;

void setIndicatorVisible(bool visible) {
    platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

void GXNetworkActivity::start() {
    if (runningFetches == 0) {
        setIndicatorVisible(true);
    }
    ++runningFetches;
}

void GXNetworkActivity::stop() {
    if (runningFetches <= 0) {
        return;
    }
    // The post-decrement tests the old value, so only the stop taking the count from 1 to 0 hides
    // the indicator.
    if (runningFetches-- == 1) {
        setIndicatorVisible(false);
    }
}

int GXNetworkActivity::count() { return runningFetches; }

void GXNetworkActivity::resetForTesting() {
    runningFetches = 0;
    setIndicatorVisible(false);
}
