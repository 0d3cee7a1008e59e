/*
 * Shared pieces for the cache tests: a fixed start time, a sample list with mixed value types, a
 * package that swaps in a test's own cache.plist, and a helper that alters the package's current
 * defines. CacheTest gives each test a temporary home and a test environment with the clock at
 * startTime. It also adds helpers that make Caches and that query cache.sqlite through a separate
 * connection. Call definesWith before making a TemporaryPackage, because it reads whichever
 * package is current at the time.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "cacheModule/Cache.h"
#include "cacheModule/Database.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

namespace cache_test {

using platform::Array;
using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::Value;

// 2012-05-01 10:00:00 UTC
constexpr double startTime = 1335866400;

// The first item's title is the given name. The second carries an integer, raw bytes and a nested
// array, so a stored list has to round-trip more than strings.
inline Value sampleDocument(const std::string& title) {
    return Value::array({
        Value{{"title", title},
              {"link", "http://m.vela.test/nyheter/1234.html"},
              {"pubDate", Value(Date(startTime - 60))},
              {"image", "http://static.vela.test/bilder/1234_122x90.jpg"}},
        Value{{"title", "Ferja innstilt"},
              {"rank", 2},
              {"bytes", Value(Data{0, 1, 2})},
              {"tags", Value::array({"nyheter", "vær"})}},
    });
}

// A package with a cache.plist of the test's own; the prepared databases
// are still found among the build's generated resources.
class TemporaryPackage {
public:
    // Writes the defines as an XML cache.plist into <home>/package and makes that the main bundle.
    // In a call like TemporaryPackage(home, definesWith(...)), the argument is read from the
    // default package first. The destructor restores the default bundle.
    TemporaryPackage(const TemporaryHome& home, const Value& cacheDefines) : _path(home.path() + "/package") {
        FileManager::createDirectory(_path);
        platform::PropertyList::writeFile(cacheDefines, _path + "/cache.plist", platform::PropertyList::Format::XML);
        platform::Bundle::setMainBundlePath(_path);
    }
    ~TemporaryPackage() { platform::Bundle::useDefaultMainBundle(); }

private:
    std::string _path;
};

// Starts from the current main bundle's cache.plist and overrides only the given keys; any key not
// listed keeps its package value.
inline Value definesWith(std::initializer_list<std::pair<const std::string, Value>> changes) {
    Value defines = platform::PropertyList::dictionaryWithContentsOfFile(
        platform::Bundle::mainBundle()->pathForResource("cache", "plist"));
    for (const auto& [key, value] : changes) {
        defines.set(key, value);
    }
    return defines;
}

class CacheTest : public ::testing::Test {
protected:
    // An empty address is the default. EXPECT rather than ASSERT lets the test go on and fail at
    // its own check.
    std::shared_ptr<Cache> makeCache(const std::string& address = {}) {
        auto cache = Cache::withString(address);
        EXPECT_TRUE(cache);
        return cache;
    }

    // The rows as they are in the file, read through a connection of its own.
    Array storedRows(const std::string& sql) {
        Database raw("cache.sqlite");
        EXPECT_TRUE(raw.open());
        // queryWithSql returns a key into results(); when it returns noResult, the rows come back
        // as an empty array.
        std::string key = raw.queryWithSql(sql);
        return key == Database::noResult ? Array() : raw.results()[key].arrayRef();
    }

    bool runRaw(const std::string& sql, const Array& bindArray = {}) {
        Database raw("cache.sqlite");
        // Returns false without running the statement if the file cannot be opened.
        return raw.open() && raw.queryWithSql(sql, bindArray);
    }

    TemporaryHome home;
    TestEnvironment environment{startTime};  // after the home: it ends while the home is there
};

}  // namespace cache_test
