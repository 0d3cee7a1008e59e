#pragma once

// The status bar's network activity indicator, shared by every fetch of the
// process: one counter of running fetches, the indicator shown while it is
// above 0. A stop without a matching start (a cancel of a downloader that
// never started, for one) still lowers the count of the others.
//
// Main thread only.
class GXNetworkActivity {
public:
    static void start();
    static void stop();

    static int count();
    // Back to no fetch running, the indicator hidden (tests).
    static void resetForTesting();
};
