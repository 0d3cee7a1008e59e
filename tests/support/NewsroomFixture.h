#pragma once

#include <memory>
#include <string>

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/NewsroomServices.h"
#include "platform/foundation/HostMap.h"

// An in-process newsroom on a free loopback port for one test, with the host
// map pointing every host name it serves at it. The previous host map comes
// back when the fixture goes. Hold one as a member of a test fixture:
//
//     class FeedTest : public ::testing::Test {
//     protected:
//         NewsroomFixture server;  // the content shipped with the sources
//     };
class NewsroomFixture {
public:
    struct TemporaryContent {};

    NewsroomFixture();  // the shipped content
    explicit NewsroomFixture(const std::string& contentDirectory);
    // An empty content folder of its own, removed afterwards; fill it with
    // writeDocument().
    explicit NewsroomFixture(TemporaryContent);
    ~NewsroomFixture();
    NewsroomFixture(const NewsroomFixture&) = delete;
    NewsroomFixture& operator=(const NewsroomFixture&) = delete;

    newsroom::Newsroom& newsroom() { return *_newsroom; }
    newsroom::Newsroom* operator->() { return _newsroom.get(); }
    int port() const { return _newsroom->port(); }
    const std::string& contentDirectory() const { return _newsroom->contentDirectory(); }
    // The live services installed on it (analytics collector, stream resolver, ...).
    const newsroom::NewsroomServices& services() const { return _services; }

    // "http://<host><path>": the address the application would use.
    static std::string URL(const std::string& host, const std::string& path);

    // Sends another host name to this newsroom (for live endpoints on hosts
    // without a content folder).
    void mapHost(const std::string& host);
    // Writes a file into the content folder (and maps its host).
    void writeDocument(const std::string& host, const std::string& path, const std::string& bytes);

private:
    void start(const std::string& contentDirectory);

    std::string _temporaryDirectory;
    std::unique_ptr<newsroom::Newsroom> _newsroom;
    newsroom::NewsroomServices _services;
    platform::HostMap _previousHostMap;
};
