#pragma once

#include <string>
#include <vector>

// What the program was asked to do, as its command line gives it.
struct ProgramSettings {
    std::string home;                         // the application's home; empty: the per-user default
    std::string newsroomURL;                  // "http://host:port" of a running newsroom; empty: start one inside
    bool dump = false;                        // print the screen once launch has settled
    std::vector<std::string> expressions;     // journeys given with -e, in order
    std::string scriptPath;                   // a journey in a file
    std::vector<std::string> faults;          // "ROUTE=FAULT": the newsroom inside misbehaves from the start
    std::string systemVersion;                // the phone's system version, e.g. "4.3"; empty: the platform's
    bool browser = false;                     // serve the simulator page and let a browser use the phone
    int port = 0;                             // the simulator's port; 0: a free one
    std::string listenAddress = "127.0.0.1";  // where the simulator listens; loopback unless widened
    std::string newsroomData;                 // the newsroom inside keeps its records here; empty: <home>/newsroom
    std::string deviceModel;                  // the phone's model, e.g. "iPod touch"; empty: "iPhone"
    std::string location;                     // "LAT,LON" or "denied" from launch on; empty: the platform's (Bergen)
    bool statisticsTabs = false;              // the football statistics and favourites tabs are added
    int idleWait = 30;                        // seconds a command waits for the application to become idle

    bool hasJourney() const { return !expressions.empty() || !scriptPath.empty(); }
};
