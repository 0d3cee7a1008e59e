#pragma once

#include <memory>
#include <string>

#include "Classes/shared/StatsURLReceiver.h"
#include "Classes/shared/StreamReceiver.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewDelegate.h"

namespace platform {
class ActivityIndicatorView;
class MoviePlayerViewController;
class OperationQueue;
class View;
class WebView;
}  // namespace platform

// The statistics tab: the broadcaster's football statistics site in a web
// view. The screen fetches every page of the site itself, sending the
// application's "User-Agent", one fetch at a time on its own queue; it keeps
// the reader inside the site, turns the site's special links into actions
// (offer a favourite, play a programme, back to the More list) and plays any
// other link as a video stream.
class StatsViewController : public platform::ViewController,
                            public platform::WebViewDelegate,
                            public StatsURLReceiver,
                            public StreamReceiver {
public:
    explicit StatsViewController(const platform::Value& defines);
    ~StatsViewController() override;

    void setURL(const std::string& path) override;
    void showPage();
    void reload();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::URLRequest& request,
                                    platform::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void playStreamURL(const std::string& streamURL, int progId) override;

    // A link address, as the site's pages may hold it, taken as a page of the
    // site only when it starts with "baseURL" (not merely contains it).
    bool isInsideSite(const std::string& address) const;
    // The favourite a link offers ("favText" decoded, "type", "url", "uniqueId"); none without a query.
    static std::optional<platform::Value> favouriteCandidateForLink(const std::string& link);
    // `url` with the query parameter showMore=showMore exactly once, or without it.
    static std::string withShowMore(const std::string& url, bool underMore);
    // The address a page is kept under for reading offline.
    static std::string storedPageAddress(const std::string& url);
    // The address a fetched page is shown under: `url` with the query
    // parameter rand=`randomNumber`.
    static std::string pageBaseAddress(const std::string& url, unsigned randomNumber);

    const std::string& url() const { return _url; }
    const std::string& lastURLString() const { return _lastURLString; }
    const std::shared_ptr<platform::WebView>& statsView() const { return _statsView; }
    bool isUnderMore() const { return _isUnderMore; }
    const std::shared_ptr<platform::MoviePlayerViewController>& player() const { return _player; }

private:
    void queueShowPage();
    void showFetchedPage(int status, const std::string& body, const std::string& baseAddress);
    void offerFavourite(const std::string& link);
    void play(const std::string& address);
    void moviePlayBackDidFinish();
    void googleAnalytics(platform::WebView& webView);
    void showOverlay();
    void removeOverlay();

    platform::Value _defines;
    std::string _url;
    std::string _urlString;
    std::string _baseURL;
    std::string _userAgent;
    std::shared_ptr<platform::WebView> _statsView;
    std::shared_ptr<platform::ActivityIndicatorView> _actView;
    std::shared_ptr<platform::View> _overlay;
    std::shared_ptr<platform::OperationQueue> _operationQueue;
    std::shared_ptr<platform::MoviePlayerViewController> _player;
    int _lastStatsNavConInd = -1;
    std::string _lastURLString;
    bool _appear = false;
    bool _hasAppeared = false;
    bool _setURL = false;
    bool _sACP = false;
    bool _notShowView = false;
    bool _isUnderMore = false;
};
