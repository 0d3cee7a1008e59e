#pragma once

// The alert a feed reader shows when its feed cannot be read: "Error loading
// content" with "The server is not responding, Please try again later" and an
// "OK" button, localised. Showing it also turns the network activity
// indicator off. Main thread only.
class FeedErrorAlert {
public:
    static void show();
};
