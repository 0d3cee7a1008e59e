#pragma once

// The keys under which the application keeps its own state in the user
// defaults. Every screen reads and writes them through these names, so that
// a key is spelt once.
struct SettingsKeys {
    // The tab order, as the tabs' identifiers.
    static constexpr const char* tabBarOrder = "tabBarOrder";
    // The index, in the current order, of the last selected tab.
    static constexpr const char* activeTab = "activeTab";
    // Set on the first launch, after the first-launch event is sent.
    static constexpr const char* hasBeenRun = "hasBeenRun";
    // When the application last went inactive.
    static constexpr const char* appWentIntoBackgroundDate = "appWentIntoBackgroundDate";
    // Whether the first full push registration was done.
    static constexpr const char* isRegisteredForPush = "isRegisteredForPush";

    // Folders the web view engine remembers; stale ones are removed at launch.
    static constexpr const char* webKitLocalStorageDatabasePath = "WebKitLocalStorageDatabasePathPreferenceKey";
    static constexpr const char* webDatabaseDirectory = "WebDatabaseDirectory";
};
