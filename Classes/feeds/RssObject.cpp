#include "Classes/feeds/RssObject.h"

#include <functional>

#include "Classes/feeds/FeedErrorAlert.h"
#include "Classes/feeds/RssItemReader.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/XMLParser.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

void performOnMainThread(std::function<void()> block) {
    platform::RunLoop& mainLoop = platform::RunLoop::main();
    if (mainLoop.isMainThread()) {
        block();
    } else {
        mainLoop.post(std::move(block));
    }
}

}  // namespace

RssObject::RssObject(const std::string& url, std::weak_ptr<RssObjectParent> parent)
    : RssObject(std::move(parent), "guid") {
    parseXMLFileAtURL(url);
}

RssObject::RssObject(std::weak_ptr<RssObjectParent> parent) : RssObject(std::move(parent), "guid") {}

RssObject::RssObject(std::weak_ptr<RssObjectParent> parent, std::string guidKey)
    : _guidKey(std::move(guidKey)), _parent(std::move(parent)) {}

void RssObject::parseXMLFileAtURL(const std::string& url) {
    _stories = platform::Array();
    _reportedError = false;
    std::optional<platform::Data> contents = contentsOfURL(url);
    if (!contents) {
        reportLoadingError();
        return;
    }
    platform::XMLParser rssParser(std::move(*contents));  // the feed's bytes are not copied
    parse(rssParser);
}

void RssObject::parseXMLData(std::string bytes) {
    platform::XMLParser rssParser(std::move(bytes));
    parse(rssParser);
}

void RssObject::parse(platform::XMLParser& rssParser) {
    _stories = platform::Array();
    _reportedError = false;
    auto reader = std::make_shared<RssItemReader>(_guidKey);
    rssParser.setDelegate(reader);
    rssParser.setShouldProcessNamespaces(false);
    rssParser.setShouldReportNamespacePrefixes(false);
    rssParser.setShouldResolveExternalEntities(false);
    bool complete = rssParser.parse();
    if (complete && !reader->readAFeed()) {
        // The server answered, with something else: it is not the server
        // that is not responding.
        platform::Log::line("The answer is no RSS feed");
        reportLoadingError(FeedErrorAlert::unreadableMessage);
        return;
    }
    _stories = std::move(reader->stories());
    _images = std::move(reader->images());
    if (!complete) {
        reportLoadingError();
    }
}

// The feed's bytes, or none when there is no answer or the answer is not a
// success: an error page is no feed, even when it happens to be XML.
std::optional<platform::Data> RssObject::contentsOfURL(const std::string& url) {
    platform::URLConnection::Result result = platform::URLConnection::sendSynchronousRequest(
        platform::URLRequest(url, platform::FetchLimits::waitSeconds));
    if (result.error || !result.response) {
        std::string reason = result.error ? result.error->localizedDescription() : "no answer";
        platform::Log::line(platform::stringWithFormat("Feed %@ could not be fetched: %@", {url, reason}));
        return std::nullopt;
    }
    if (!result.succeeded()) {
        int status = result.response->statusCode();
        platform::Log::line(platform::stringWithFormat("Feed %@ could not be fetched: status %d", {url, status}));
        return std::nullopt;
    }
    return std::move(result.data);
}

namespace {

bool wasGiven(const std::weak_ptr<RssObjectParent>& parent) {
    const std::weak_ptr<RssObjectParent> none;
    return parent.owner_before(none) || none.owner_before(parent);
}

// A screen the reader has left (popped, or behind another tab) says nothing:
// its alert would stand over a screen that has nothing to do with it.
bool isOnScreen(RssObjectParent& screen) {
    auto shown = dynamic_cast<platform::ViewController*>(&screen);
    return !shown || (shown->isViewLoaded() && shown->view()->window());
}

}  // namespace

// The screen that asked for the feed lives on the main thread, and so does
// the alert; the reader usually runs on a loading queue.
void RssObject::reportLoadingError(const char* message) {
    _reportedError = true;
    performOnMainThread([parent = _parent, message] {
        auto screen = parent.lock();
        if (!screen) {
            if (!wasGiven(parent)) {
                FeedErrorAlert::show(message);
            }
            return;
        }
        if (isOnScreen(*screen)) {
            FeedErrorAlert::show(message);
        }
        screen->hideLoadingIndicators();
        screen->setUpdateLocked(false);
    });
}
