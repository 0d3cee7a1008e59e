#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tracker/TrackerHit.h"

struct sqlite3;

// The tracker's hits waiting to be sent, in a small SQLite file, so that
// nothing tracked is lost when the application stops: the next run sends
// them. Each store has an installation id of its own; a hit's id is that id
// and the hit's number, which the store never hands out twice.
//
// One connection per store object; use it on one thread.
class TrackerStore {
public:
    // Opens the store at `path`, making it when missing. A file there that is
    // no SQLite database (or a damaged one) is kept aside as
    // "<path>.damaged-<time>" and a new store takes its place. Nothing when
    // the store cannot be opened; `error` says why.
    static std::shared_ptr<TrackerStore> open(const std::string& path, std::string* error = nullptr);

    ~TrackerStore();
    TrackerStore(const TrackerStore&) = delete;
    TrackerStore& operator=(const TrackerStore&) = delete;

    const std::string& path() const { return _path; }
    const std::string& installationId() const { return _installationId; }

    // Stores a new hit (its number and id are the store's to give).
    bool add(const TrackerHit& hit, std::string* error = nullptr);
    std::vector<TrackerHit> oldestHits(int limit) const;
    bool remove(std::int64_t number);
    int count() const;

    explicit TrackerStore(std::string path);  // use open()

private:
    bool prepare(std::string* error);
    bool execute(const char* sql, std::string* error = nullptr) const;

    std::string _path;
    std::string _installationId;
    sqlite3* _database = nullptr;
};
