// The Weather tab against the newsroom's weather pages: the first page loads
// in place, the next link the reader follows pushes a screen with back and
// forward, refresh reloads in place, and the address set from outside shows
// when the screen comes into view.

#include "Classes/services/WeatherViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "../shared/NewsTestSupport.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "shareModule/ShareViewController.h"

using platform::Interaction;
using platform::Value;

namespace {

using news_test::NewsScreenTest;

// The root screen loads this page; tests compare against it to show the root stays on it after a
// link is followed.
const std::string rootURL = "http://weather.vela.test/mobil/?wf=iphoneApp";

Value weatherDefines() { return Value{{"weather", Value{{"rootURL", rootURL}}}}; }

// Built on the shipped newsroom content; pushed() is null when the top controller is not a
// WeatherViewController.
class WeatherViewControllerTest : public NewsScreenTest {
protected:
    std::shared_ptr<WeatherViewController> pushed() const {
        return std::dynamic_pointer_cast<WeatherViewController>(navigation->topViewController());
    }
};

TEST_F(WeatherViewControllerTest, TheFirstPageLoadsInPlaceAndTheNextLinkPushesAScreen) {
    // false gives the root form: no toolbar and links opened as a new pushed screen, in a 372-tall
    // web view.
    auto root = std::make_shared<WeatherViewController>(weatherDefines(), false);
    EXPECT_EQ(root->title(), "Weather");
    EXPECT_EQ(root->webView()->frame(), platform::Rect(0, 0, 320, 372));
    EXPECT_EQ(root->webView()->dataDetectorTypes(), platform::WebView::DataDetectorTypeNone);
    EXPECT_TRUE(root->openUrlInNewWindow());
    EXPECT_FALSE(root->toolbar());
    show(root);
    EXPECT_EQ(root->webView()->URL(), rootURL);
    EXPECT_TRUE(root->firstLoadDidFinish());
    EXPECT_EQ(root->navigationItem()->rightBarButtonItem()->systemItem(), platform::BarButtonItem::SystemItem::Refresh);

    // The Oslo link does not load in the root: it pushes a new screen with its own address, and
    // the root keeps rootURL.
    ASSERT_TRUE(root->webView()->tapLink("Oslo"));
    settle();
    auto oslo = pushed();
    ASSERT_TRUE(oslo && oslo != root);
    EXPECT_EQ(oslo->url(), "http://weather.vela.test/mobil/oslo.html");
    EXPECT_EQ(oslo->webView()->URL(), "http://weather.vela.test/mobil/oslo.html");
    EXPECT_EQ(root->webView()->URL(), rootURL) << "the root page stays";
    // Unlike the root, the pushed screen loads its links in place and brings a toolbar, hiding the
    // bottom bar while it is on top.
    EXPECT_FALSE(oslo->openUrlInNewWindow());
    ASSERT_TRUE(oslo->toolbar());
    EXPECT_TRUE(oslo->hidesBottomBarWhenPushed());

    // On the pushed screen links load in place and the toolbar follows the history.
    auto share = ShareViewController::sharedShareViewController();
    ASSERT_TRUE(oslo->webView()->tapLink("Bergen"));
    settle();
    EXPECT_EQ(pushed(), oslo);
    EXPECT_EQ(oslo->webView()->URL(), "http://weather.vela.test/mobil/bergen.html");
    // The first toolbar item is back and the last is forward; they enable and disable as the web
    // view's history moves.
    auto back = oslo->toolbar()->items().front();
    auto forward = oslo->toolbar()->items().back();
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    ASSERT_TRUE(Interaction::tapBarButtonItem(back));
    settle();
    EXPECT_EQ(oslo->webView()->URL(), "http://weather.vela.test/mobil/oslo.html");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_EQ(share->delegate().get(), static_cast<ShareViewControllerDelegate*>(oslo.get()));
}

// Offline the stored copy of the start page stands in for it, and is the
// first page all the same: a link followed from it opens a pushed screen.
TEST_F(WeatherViewControllerTest, ALinkOnTheStoredStartPagePushesAScreen) {
    // A first screen is shown while the newsroom still answers, before any fault is set; each case
    // then builds a fresh root under a fault.
    show(std::make_shared<WeatherViewController>(weatherDefines(), false));
    struct Case {
        const char* name;
        newsroom::Fault fault;
    };
    const Case cases[] = {{"no answer", newsroom::Fault::down()}, {"an error page", newsroom::Fault::serverError()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault covers every path on the weather host, so the start page and the followed link
        // both meet it.
        server->newsroom().setFault(newsroom::Route{"weather.vela.test", "/*"}, c.fault);
        auto root = std::make_shared<WeatherViewController>(weatherDefines(), false);
        show(root);
        ASSERT_EQ(root->webView()->URL(), rootURL);
        ASSERT_TRUE(root->webView()->tapLink("Oslo"));
        settle();
        auto oslo = pushed();
        ASSERT_TRUE(oslo && oslo != root) << "the link opened in the root screen";
        EXPECT_EQ(oslo->url(), "http://weather.vela.test/mobil/oslo.html");
        EXPECT_TRUE(oslo->toolbar());
        EXPECT_EQ(root->webView()->URL(), rootURL);
        // Cleared at the end of each case so the next case starts with only its own fault.
        server->newsroom().clearFaults();
    }
}

TEST_F(WeatherViewControllerTest, RefreshReloadsTheRootPageInPlace) {
    auto root = std::make_shared<WeatherViewController>(weatherDefines(), false);
    show(root);
    // Counted after show(), so only the two reloads below are added.
    int loads = getsOf("weather.vela.test", "/mobil/");
    // isRefreshing is true until the reload has been settled, and the refresh button below does
    // the same; the stack stays at one screen, so nothing is pushed.
    root->updateWebView();
    EXPECT_TRUE(root->isRefreshing());
    settle();
    EXPECT_FALSE(root->isRefreshing());
    ASSERT_TRUE(Interaction::tapBarButtonItem(root->navigationItem()->rightBarButtonItem()));
    settle();
    EXPECT_FALSE(root->isRefreshing());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(getsOf("weather.vela.test", "/mobil/"), loads + 2);
}

TEST_F(WeatherViewControllerTest, TheAddressSetFromOutsideShowsWhenTheScreenComesIntoView) {
    auto root = std::make_shared<WeatherViewController>(weatherDefines(), false);
    show(root);
    // The new address is only stored here; the page loaded so far stays until viewWillAppear.
    root->setURL("http://wap.vela.test/vaer");
    EXPECT_EQ(root->webView()->URL(), rootURL) << "takes effect on coming into view";
    root->viewWillAppear(false);
    settle();
    EXPECT_EQ(root->webView()->URL(), "http://wap.vela.test/vaer");
    // A link on the page set from outside still pushes a screen, and its address is on the weather
    // host although the page came from the wap host.
    ASSERT_TRUE(root->webView()->tapLink("Tromsø"));
    settle();
    ASSERT_TRUE(pushed() && pushed() != root);
    EXPECT_EQ(pushed()->url(), "http://weather.vela.test/mobil/tromso.html");
}

TEST_F(WeatherViewControllerTest, TallScreensGetTheTallerPage) {
    // Set before the screen is built, since its frame is decided then: a 568-tall screen gives a
    // 460-tall web view instead of 372.
    platform::Screen::mainScreen()->setHeight(568);
    auto root = std::make_shared<WeatherViewController>(weatherDefines(), true, rootURL);
    EXPECT_EQ(root->webView()->frame(), platform::Rect(0, 0, 320, 460));
    EXPECT_TRUE(root->toolbar());
}

}  // namespace
