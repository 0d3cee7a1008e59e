#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace platform {

// The per-user key–value store: a dictionary kept as a binary property list
// in the home's Library/Preferences folder.
//
// Every change is written to disk at once, atomically, so a crash leaves the
// previous file or the new one and never half a file. A preferences file that
// cannot be read is moved aside as "<name>.corrupt-<seconds>" and the store
// starts empty; a line in the log says so.
class UserDefaults {
public:
    // The application's store in the current home, read on first use.
    static std::shared_ptr<UserDefaults> standardUserDefaults();
    // Forgets the shared store; the next standardUserDefaults() reads the file
    // of the then current home again (a new home, or a restart in a test).
    static void resetStandardUserDefaults();
    static std::string standardPath();
    static constexpr const char* fileName = "vela-morvik.plist";

    // Reads the store at `path` now.
    explicit UserDefaults(std::string path);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // None when the key is missing.
    Value objectForKey(const std::string& key) const;
    // Storing none removes the key. A value that a property list cannot hold
    // (null, anywhere inside it) is refused with a log line.
    void setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Typed conveniences, reading as Value's typed readers do.
    std::int64_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const;  // empty for a container
    Value arrayForKey(const std::string& key) const;         // none unless an array
    Value dictionaryForKey(const std::string& key) const;    // none unless a dictionary
    std::optional<Date> dateForKey(const std::string& key) const;
    void setInteger(std::int64_t number, const std::string& key);
    void setBool(bool flag, const std::string& key);
    void setDouble(double number, const std::string& key);
    void setString(const std::string& text, const std::string& key);
    void setDate(Date date, const std::string& key);

    Value dictionaryRepresentation() const;

    // Writes the store to disk now; false (with a log line) when that failed,
    // in which case the values stay in memory and the next write tries again.
    bool synchronize();

    const std::string& path() const { return _path; }

private:
    void load();
    void keepUnreadableFileAside(const std::string& reason);
    bool writeLocked();
    bool writeLocked(const Data& bytes);

    std::string _path;
    mutable std::mutex _mutex;
    Value _values;
    // False only when an unreadable file could not be kept aside: writing
    // would destroy it.
    bool _writable = true;
};

}  // namespace platform
