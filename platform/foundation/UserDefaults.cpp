/*
 * A process-wide key-value store that lives in memory and is saved as a binary property list. The
 * shared instance is made lazily under sharedMutex and can be dropped, so the next call reads the
 * file again. The constructor loads the file once. An unreadable file, or one holding something
 * other than a dictionary, is moved or copied aside and the store starts empty. If neither works,
 * writing is turned off so that file is never overwritten. Each change writes the whole dictionary
 * to disk under _mutex before returning.
 */
#include "platform/foundation/UserDefaults.h"

#include <filesystem>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<UserDefaults>& sharedDefaults() {
    // The instance lives here, and sharedMutex guards both its creation and its reset.
    static std::shared_ptr<UserDefaults> defaults;
    return defaults;
}

// The name is the path plus ".corrupt-" and the current Unix seconds. When that name is taken,
// "-1", "-2" and so on are added until a free name is found.
std::string unusedAsideName(const std::string& path) {
    auto seconds = static_cast<long long>(Clock::now().timeIntervalSince1970());
    std::string base = path + ".corrupt-" + std::to_string(seconds);
    std::string candidate = base;
    for (int attempt = 1; FileManager::fileExists(candidate); ++attempt) {
        candidate = base + "-" + std::to_string(attempt);
    }
    return candidate;
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
    std::lock_guard lock(sharedMutex);
    if (!sharedDefaults()) {
        sharedDefaults() = std::make_shared<UserDefaults>(standardPath());
    }
    return sharedDefaults();
}

// Holders of the old shared_ptr keep the old instance; only later calls get a fresh one.
void UserDefaults::resetStandardUserDefaults() {
    std::lock_guard lock(sharedMutex);
    sharedDefaults().reset();
}

std::string UserDefaults::standardPath() { return FileManager::join(Home::preferencesDirectory(), fileName); }

// _values starts as an empty dictionary, so a missing or unreadable file still leaves a usable
// store.
UserDefaults::UserDefaults(std::string path) : _path(std::move(path)), _values(Value::dictionary()) { load(); }

void UserDefaults::load() {
    // No file yet is not an error; the store simply starts empty.
    if (!FileManager::fileExists(_path)) {
        return;
    }
    PropertyListReading reading = PropertyList::readFile(_path);
    if (!reading) {
        keepUnreadableFileAside(reading.error);
    } else if (!reading.value.isDictionary()) {
        keepUnreadableFileAside("it holds no dictionary");
    } else {
        _values = std::move(reading.value);
    }
}

// The file may hold the reader's settings in a form we cannot read; it is
// kept for a person to look at, and never overwritten.
void UserDefaults::keepUnreadableFileAside(const std::string& reason) {
    std::string aside = unusedAsideName(_path);
    if (FileManager::moveItem(_path, aside)) {
        Log::line("Unreadable user defaults " + _path + " (" + reason + ") kept as " + aside +
                  "; starting with empty defaults");
        return;
    }
    // A copy is tried when moving fails; the original then stays in place, and later writes
    // replace it.
    Outcome<void> copied = FileManager::copyItem(_path, aside);
    if (copied) {
        Log::line("Unreadable user defaults " + _path + " (" + reason + ") copied to " + aside +
                  "; starting with empty defaults");
        return;
    }
    // With both attempts failed, no write may touch the original file for the rest of this
    // instance's life.
    _writable = false;
    Log::line("Unreadable user defaults " + _path + " (" + reason + ") could not be kept aside (" + copied.error +
              "); starting with empty defaults that will not be saved");
}

Value UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(_mutex);
    return _values[key];
}

// A none value means removal. The value is encoded together with a copy of the current values
// first, so a value that is not a property list is rejected without changing _values, and the
// encoded bytes are then reused for the write. Write failures are only logged.
void UserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isNone()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(_mutex);
    Value updated = _values;
    updated.set(key, value);
    PropertyListWriting encoded = PropertyList::write(updated, PropertyList::Format::Binary);
    if (!encoded) {
        Log::line("Attempt to set a non-property-list object " + value.description() + " for key " + key + " (" +
                  encoded.error + ")");
        return;
    }
    _values = std::move(updated);
    writeLocked(encoded.bytes);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(_mutex);
    // Removing an absent key writes nothing.
    if (!_values.has(key)) {
        return;
    }
    _values.remove(key);
    writeLocked();
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const { return objectForKey(key).integer(); }

bool UserDefaults::boolForKey(const std::string& key) const { return objectForKey(key).flag(); }

double UserDefaults::doubleForKey(const std::string& key) const { return objectForKey(key).real(); }

std::string UserDefaults::stringForKey(const std::string& key) const { return objectForKey(key).string(); }

// A value of any other type gives an empty Value, not a converted one.
Value UserDefaults::arrayForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isArray() ? value : Value();
}

Value UserDefaults::dictionaryForKey(const std::string& key) const {
    Value value = objectForKey(key);
    return value.isDictionary() ? value : Value();
}

std::optional<Date> UserDefaults::dateForKey(const std::string& key) const {
    Value value = objectForKey(key);
    // Any value that is not a date, including a missing key, gives nullopt.
    if (!value.isDate()) {
        return std::nullopt;
    }
    return value.date();
}

void UserDefaults::setInteger(std::int64_t number, const std::string& key) {
    // The cast to long long selects the Value constructor used for integers.
    setObject(Value(static_cast<long long>(number)), key);
}

void UserDefaults::setBool(bool flag, const std::string& key) { setObject(Value(flag), key); }

void UserDefaults::setDouble(double number, const std::string& key) { setObject(Value(number), key); }

void UserDefaults::setString(const std::string& text, const std::string& key) { setObject(Value(text), key); }

void UserDefaults::setDate(Date date, const std::string& key) { setObject(Value(date), key); }

// Returns a copy, taken under the lock.
Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(_mutex);
    return _values;
}

// Writes the current values even if nothing changed, and returns false when writing is off or
// fails.
bool UserDefaults::synchronize() {
    std::lock_guard lock(_mutex);
    return writeLocked();
}

// The "Locked" name means the caller must already hold _mutex.
bool UserDefaults::writeLocked() {
    PropertyListWriting encoded = PropertyList::write(_values, PropertyList::Format::Binary);
    if (!encoded) {
        Log::line("Could not write user defaults " + _path + ": " + encoded.error);
        return false;
    }
    return writeLocked(encoded.bytes);
}

bool UserDefaults::writeLocked(const Data& bytes) {
    // A store whose unreadable file could not be kept aside never writes.
    if (!_writable) {
        return false;
    }
    std::string folder = std::filesystem::path(_path).parent_path().string();
    // A bare file name has no folder to create. Otherwise the folder is made first, and the file
    // is then replaced in one atomic step.
    Outcome<void> written = folder.empty() ? Outcome<void>::success() : FileManager::createDirectory(folder);
    if (written) {
        written = FileManager::writeAtomically(_path, bytes);
    }
    if (!written) {
        Log::line("Could not write user defaults " + _path + ": " + written.error);
        return false;
    }
    return true;
}

}  // namespace platform
