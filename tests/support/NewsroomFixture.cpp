/*
 * Every constructor chooses a content folder and goes through start(). start() saves the current
 * host map, makes the newsroom, installs its services, starts it and points its host names at its
 * loopback port. The destructor stops the newsroom, restores the saved map, and removes the
 * temporary folder if one was made. writeDocument puts files under content/host/path and maps that
 * host.
 */
#include "support/NewsroomFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

NewsroomFixture::NewsroomFixture() { start(newsroom::Newsroom::defaultContentDirectory()); }

NewsroomFixture::NewsroomFixture(const std::string& contentDirectory) { start(contentDirectory); }

NewsroomFixture::NewsroomFixture(TemporaryContent) {
    std::string pattern = (fs::temp_directory_path() / "vela-newsroom-XXXXXX").string();
    // If mkdtemp fails, _temporaryDirectory stays empty. start then gets an empty path, and the
    // destructor removes nothing.
    if (char* made = ::mkdtemp(pattern.data())) {
        _temporaryDirectory = made;
    } else {
        ADD_FAILURE() << "cannot make a temporary content folder";
    }
    start(_temporaryDirectory);
}

void NewsroomFixture::start(const std::string& contentDirectory) {
    // Saved before anything changes, so the destructor can restore exactly this map.
    _previousHostMap = platform::HostMap::current();
    _newsroom = std::make_unique<newsroom::Newsroom>(contentDirectory);
    _services = newsroom::installServices(*_newsroom);
    if (!_newsroom->start()) {
        ADD_FAILURE() << "the newsroom did not start";
    }
    // The port is only known after start(), so the host map is set last.
    platform::HostMap::setCurrent(platform::HostMap(_newsroom->hostNames(), "127.0.0.1", _newsroom->port()));
}

NewsroomFixture::~NewsroomFixture() {
    _newsroom->stop();
    platform::HostMap::setCurrent(_previousHostMap);
    if (!_temporaryDirectory.empty()) {
        std::error_code ignored;
        fs::remove_all(_temporaryDirectory, ignored);
    }
}

std::string NewsroomFixture::URL(const std::string& host, const std::string& path) { return "http://" + host + path; }

void NewsroomFixture::mapHost(const std::string& host) {
    platform::HostMap map = platform::HostMap::current();
    map.addHostName(host);
    platform::HostMap::setCurrent(map);
}

void NewsroomFixture::writeDocument(const std::string& host, const std::string& path, const std::string& bytes) {
    // relative_path drops the leading "/". For example, host "news.test" and path "/feeds/top.xml"
    // give <content>/news.test/feeds/top.xml. Appending the absolute path instead would replace
    // the whole path.
    fs::path file = fs::path(contentDirectory()) / host / fs::path(path).relative_path();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    mapHost(host);
}
