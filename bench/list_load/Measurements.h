#pragma once

#include <cstddef>
#include <memory>
#include <string>

// One measurement, made in a process of its own so that its peak memory is
// its own. Each answers the number of stories it ended with, and holds what
// it made until the clock has stopped: freeing the list is not loading it.
struct Loaded {
    std::size_t stories = 0;
    std::shared_ptr<void> kept;
};

struct MeasurementSetting {
    std::string home;  // the installation's home folder
    int port = 0;      // the newsroom's loopback port
    int items = 0;     // the feed's size
};

// The article list's load path: fetch from the newsroom, parse, store, rows
// ready (no list stored yet).
Loaded loadListThroughApplication(const MeasurementSetting& setting);
// The same list again, stored by a cold load before.
Loaded readListBackThroughApplication(const MeasurementSetting& setting);
// The same work done bare: one GET, a libxml2 SAX parse copying the fields
// of the stories a list keeps, one SQLite insert of the fetched bytes.
Loaded loadListBare(const MeasurementSetting& setting);
// The stored list read back bare: one SQLite select and a libplist read.
Loaded readListBackBare(const MeasurementSetting& setting);

// What runs before the clock starts.
void prepareApplication(const MeasurementSetting& setting);
void prepareBare(const MeasurementSetting& setting);
