/*
 * Drives a WebView against a local test server and checks every step through a delegate that
 * writes each ask and report as a line, so whole sequences can be compared. The fixture makes a
 * fresh view and delegate for each test, and its helpers load an address and run the loop until
 * idle, install redirects, and evaluate script. The tests cover navigation types, refusals,
 * redirects, frames, history, resources read from files, the script engine and document model,
 * runaway loops, link clicks, forms, and how the page is shown on screen. The tests for the script
 * context alone build a parsed document and its context directly, without a view.
 */
#include "platform/ui/WebView.h"

#include <gtest/gtest.h>

#include <functional>

#include "ToolkitFixture.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLError.h"
#include "platform/ui/HTMLDocument.h"
#include "platform/ui/Outbox.h"
#include "platform/ui/ScreenJSON.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebScriptContext.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"

using namespace platform;

namespace {

using Events = std::vector<std::string>;

// Writes down what the web view asks and tells, one line each:
//   "ask <navigation type> <address>" (with the main document when it differs),
//   "start", "finish <address>", "fail <domain> <code>".
class RecordingWebDelegate : public WebViewDelegate {
public:
    // Each ask is written down before the policy decides, so refused navigations still appear in
    // the sequence. The main document is added only when it differs from the request, which in
    // these tests happens for frames.
    bool shouldStartLoadWithRequest(WebView&, const URLRequest& request, WebViewNavigationType type) override {
        std::string line = "ask " + nameOfNavigationType(type) + " " + request.URL();
        if (request.mainDocumentURL() != request.URL()) {
            line += " in " + request.mainDocumentURL();
        }
        events.push_back(line);
        // With no policy set, every navigation is allowed.
        return !policy || policy(request, type);
    }
    void webViewDidStartLoad(WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(WebView& webView) override { events.push_back("finish " + webView.URL()); }
    void didFailLoadWithError(WebView&, const Error& error) override {
        events.push_back("fail " + error.domain() + " " + std::to_string(error.code()));
    }

    std::function<bool(const URLRequest&, WebViewNavigationType)> policy;
    Events events;
};

// page("") gives the test folder itself, which one test uses as a base address.
std::string page(const std::string& name) { return "http://m.vela.test/test/webview/" + name; }

}  // namespace

class WebViewTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        webView = std::make_shared<WebView>(Rect(0, 0, 320, 372));
        delegate = std::make_shared<RecordingWebDelegate>();
        webView->setDelegate(delegate);
    }

    // Lets every load, redirect, resource fetch and script-started navigation finish.
    void settle() { ASSERT_TRUE(RunLoop::main().runUntilIdle(20)) << "the web view kept loading"; }
    // Settling after each load means every check that follows sees the load's final events.
    void load(const std::string& address) {
        webView->loadRequest(URLRequest(address));
        settle();
    }
    // The handler answers the path with status 302 and a Location header; the web view then asks
    // the delegate about the target as a separate navigation.
    void redirect(const std::string& path, const std::string& location) {
        server->handle("GET", {"m.vela.test", path}, [location](const newsroom::Request&) {
            newsroom::Response moved = newsroom::Response::withBody("moved", "text/plain", 302);
            moved.headers.set("Location", location);
            return moved;
        });
    }
    // The tables below show that errors, thrown exceptions, undefined and null all come back as an
    // empty string.
    std::string evaluate(const std::string& script) { return webView->stringByEvaluatingJavaScriptFromString(script); }

    NewsroomFixture server;
    std::shared_ptr<WebView> webView;
    std::shared_ptr<RecordingWebDelegate> delegate;
};

// ---- navigations and the delegate

TEST_F(WebViewTest, EveryNavigationAsksTheDelegateWithItsType) {
    // The redirected load asks twice but starts once: its target is asked without a second start,
    // then finishes. The last page assigns a new location from script, so its finish is followed
    // by a full ask, start and finish for the page it sends to.
    redirect("/test/webview/videresend", page("nytt-bibliotek-1002.html"));

    load(page("index.html"));
    ASSERT_TRUE(webView->tapLink("Ferja innstilt i sterk vind"));
    settle();
    load(page("videresend"));
    load(page("flyttet.html"));

    EXPECT_EQ(delegate->events, (Events{
                                    "ask other " + page("index.html"),
                                    "start",
                                    "finish " + page("index.html"),
                                    "ask link clicked " + page("ferja-innstilt-1001.html"),
                                    "start",
                                    "finish " + page("ferja-innstilt-1001.html"),
                                    "ask other " + page("videresend"),
                                    "start",
                                    "ask other " + page("nytt-bibliotek-1002.html"),
                                    "finish " + page("nytt-bibliotek-1002.html"),
                                    "ask other " + page("flyttet.html"),
                                    "start",
                                    "finish " + page("flyttet.html"),
                                    "ask other " + page("nytt-bibliotek-1002.html"),
                                    "start",
                                    "finish " + page("nytt-bibliotek-1002.html"),
                                }));
    EXPECT_EQ(webView->title(), "Nytt bibliotek åpner i sentrum");
    EXPECT_EQ(webView->request().mainDocumentURL(), page("nytt-bibliotek-1002.html"));
}

TEST_F(WebViewTest, RefusedNavigationsLoadNothing) {
    load(page("index.html"));
    delegate->events.clear();
    // Clearing the server's record first makes an empty requests() prove nothing was fetched after
    // the refusal.
    server->clearRequests();
    delegate->policy = [](const URLRequest&, WebViewNavigationType type) {
        return type != WebViewNavigationType::LinkClicked;
    };

    // tapLink also accepts the link's address; the refused click leaves only its ask, with no
    // start or fail.
    ASSERT_TRUE(webView->tapLink(page("ferja-innstilt-1001.html")));
    settle();
    EXPECT_EQ(delegate->events, (Events{"ask link clicked " + page("ferja-innstilt-1001.html")}));
    EXPECT_TRUE(server->requests().empty()) << "nothing was fetched";
    EXPECT_EQ(webView->URL(), page("index.html"));
    EXPECT_EQ(webView->title(), "Nyheter fra Vela");
    EXPECT_FALSE(webView->isLoading());
}

TEST_F(WebViewTest, ARefusedRedirectEndsTheLoadAndKeepsThePageShown) {
    redirect("/test/webview/videresend", page("nytt-bibliotek-1002.html"));
    load(page("index.html"));
    delegate->events.clear();
    // The first request is allowed and the redirect target refused. The load that had started then
    // fails with the error listed, and the index page stays shown.
    delegate->policy = [](const URLRequest& request, WebViewNavigationType) {
        return request.URL().find("bibliotek") == std::string::npos;
    };

    load(page("videresend"));
    EXPECT_EQ(delegate->events,
              (Events{"ask other " + page("videresend"), "start", "ask other " + page("nytt-bibliotek-1002.html"),
                      "fail WebKitErrorDomain 102"}));
    EXPECT_TRUE(server->requestsFor("m.vela.test", "/test/webview/nytt-bibliotek-1002.html").empty());
    EXPECT_EQ(webView->URL(), page("index.html"));
    EXPECT_EQ(webView->title(), "Nyheter fra Vela");
}

TEST_F(WebViewTest, ADelegateMayLoadSomethingElseInsteadOfARefusedNavigation) {
    load(page("index.html"));
    delegate->events.clear();
    // A weak pointer keeps the policy, which the delegate stores, from owning the web view.
    std::weak_ptr<WebView> view = webView;
    delegate->policy = [view](const URLRequest& request, WebViewNavigationType) {
        // The altered address carries the marker and is allowed, which ends the chain; without
        // this check each new load would be refused and replaced again without end.
        if (request.URL().find("wf=iphoneApp") != std::string::npos) {
            return true;
        }
        view.lock()->loadRequest(URLRequest(request.URL() + "?wf=iphoneApp"));
        return false;
    };
    ASSERT_TRUE(webView->tapLink("Nytt bibliotek åpner i sentrum"));
    settle();
    // The replacement load is asked as type other, like any load the code starts itself, and only
    // it starts and finishes.
    EXPECT_EQ(delegate->events, (Events{"ask link clicked " + page("nytt-bibliotek-1002.html"),
                                        "ask other " + page("nytt-bibliotek-1002.html?wf=iphoneApp"), "start",
                                        "finish " + page("nytt-bibliotek-1002.html?wf=iphoneApp")}));
}

TEST_F(WebViewTest, ResourcesOfAPageAreFetchedWithoutAskingTheDelegate) {
    load(page("ferja-innstilt-1001.html"));
    EXPECT_EQ(delegate->events, (Events{"ask other " + page("ferja-innstilt-1001.html"), "start",
                                        "finish " + page("ferja-innstilt-1001.html")}));
    // The image and stylesheet are fetched once each and never appear among the delegate's asks.
    EXPECT_EQ(webView->subresourceURLs(),
              (std::vector<std::string>{page("bilder/ferja.jpg"), "http://static.vela.test/css/site.css"}));
    EXPECT_EQ(server->requestsFor("m.vela.test", "/test/webview/bilder/ferja.jpg").size(), 1u);
    EXPECT_EQ(server->requestsFor("static.vela.test", "/css/site.css").size(), 1u);
    auto pageRequests = server->requestsFor("m.vela.test", "/test/webview/ferja-innstilt-1001.html");
    ASSERT_EQ(pageRequests.size(), 1u);
    // The page request's User-Agent header must carry the platform text the server expects.
    EXPECT_NE(pageRequests[0].headers.value("User-Agent").find("iPhone OS 5_1"), std::string::npos);
}

// The application shows pages it keeps itself with their files; a page from
// the network never reads the phone's files, nor one the application wrote
// that names a file that is not there.
TEST_F(WebViewTest, OnlyAPageFromTextTakesItsResourcesFromFiles) {
    // Two files are written; borte.jpg is named in the page but never written, so it must not
    // appear in the subresource list.
    const std::string folder = home.documentsDirectory() + "/42";
    ASSERT_TRUE(FileManager::createDirectory(folder));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/ferja.jpg", std::string_view("picture")));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/liste.js", std::string_view("var fra = 'fil';")));
    const std::string files = "file://" + folder;
    const std::string localPage = "<html><head><script src=\"" + files +
                                  "/liste.js\"></script></head><body>"
                                  "<img src=\"" +
                                  files + "/ferja.jpg\"><img src=\"" + files + "/borte.jpg\"></body></html>";

    webView->loadHTMLString(localPage, page("ferja-innstilt-1001.html"));
    settle();
    EXPECT_EQ(webView->subresourceURLs(), (std::vector<std::string>{files + "/liste.js", files + "/ferja.jpg"}));
    // The script file was read and run, so its variable is set.
    EXPECT_EQ(evaluate("fra"), "fil") << "its script ran";

    // The same text served over the network must read no files: no subresources are recorded and
    // the script's variable stays undefined.
    server->setDocument("m.vela.test", "/test/lokal.html", localPage);
    load("http://m.vela.test/test/lokal.html");
    EXPECT_TRUE(webView->subresourceURLs().empty());
    EXPECT_EQ(evaluate("typeof fra"), "undefined");
}

TEST_F(WebViewTest, FramesAreAskedForWithTheirPageAsMainDocument) {
    server->setDocument("m.vela.test", "/test/ramme.html",
                        "<html><body><iframe src=\"webview/nytt-bibliotek-1002.html\"></iframe>"
                        "<iframe src=\"http://reklame.vela.test/banner.html\"></iframe></body></html>");
    // Frames are asked with the framing page as main document, so their lines carry the in part.
    // The first frame's relative address resolves under the test folder. The refused frame is
    // never fetched, and frames get no start or finish of their own.
    delegate->policy = [](const URLRequest& request, WebViewNavigationType) {
        return request.URL().find("reklame") == std::string::npos;
    };
    load("http://m.vela.test/test/ramme.html");
    EXPECT_EQ(delegate->events,
              (Events{"ask other http://m.vela.test/test/ramme.html", "start",
                      "ask other " + page("nytt-bibliotek-1002.html") + " in http://m.vela.test/test/ramme.html",
                      "ask other http://reklame.vela.test/banner.html in http://m.vela.test/test/ramme.html",
                      "finish http://m.vela.test/test/ramme.html"}));
    EXPECT_EQ(webView->subresourceURLs(), (std::vector<std::string>{page("nytt-bibliotek-1002.html")}));
}

TEST_F(WebViewTest, HistoryGoesBackAndForwardAndANewPageDropsTheForwardPart) {
    EXPECT_FALSE(webView->canGoBack());
    load(page("index.html"));
    load(page("ferja-innstilt-1001.html"));
    load(page("nytt-bibliotek-1002.html"));
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());
    delegate->events.clear();

    // Two backs and a forward are each asked as back/forward, and the reload is asked as reload;
    // none of them empties the history.
    webView->goBack();
    settle();
    webView->goBack();
    settle();
    EXPECT_EQ(webView->URL(), page("index.html"));
    EXPECT_FALSE(webView->canGoBack());
    EXPECT_TRUE(webView->canGoForward());
    webView->goForward();
    settle();
    EXPECT_EQ(webView->URL(), page("ferja-innstilt-1001.html"));
    webView->reload();
    settle();
    EXPECT_TRUE(webView->canGoForward()) << "a reload keeps the history";
    EXPECT_EQ(delegate->events,
              (Events{"ask back/forward " + page("ferja-innstilt-1001.html"), "start",
                      "finish " + page("ferja-innstilt-1001.html"), "ask back/forward " + page("index.html"), "start",
                      "finish " + page("index.html"), "ask back/forward " + page("ferja-innstilt-1001.html"), "start",
                      "finish " + page("ferja-innstilt-1001.html"), "ask reload " + page("ferja-innstilt-1001.html"),
                      "start", "finish " + page("ferja-innstilt-1001.html")}));

    // Loading a new page from the middle of the history drops the library page ahead of it, so
    // forward now leads to the new page.
    load(page("sok.html"));
    EXPECT_FALSE(webView->canGoForward()) << "the pages after the one left are gone";
    webView->goBack();
    settle();
    EXPECT_EQ(webView->URL(), page("ferja-innstilt-1001.html"));
    webView->goForward();
    settle();
    EXPECT_EQ(webView->URL(), page("sok.html"));
}

// A screen that loads its page each time it appears adds a page a visit;
// going back reaches only the last pages kept.
TEST_F(WebViewTest, TheHistoryKeepsTheLastPagesOnly) {
    // The history keeps only defaultCapacity pages and the current page is one of them, so it
    // takes capacity minus 1 backs to reach the oldest page. With loads = capacity + 20, that is
    // page 21, and forward then gives page 22. The extra bound on backs ends the loop if canGoBack
    // never turns false.
    const int loads = WebHistory::defaultCapacity + 20;
    for (int visit = 1; visit <= loads; ++visit) {
        webView->loadHTMLString("<html><body>" + std::to_string(visit) + "</body></html>",
                                page("om-" + std::to_string(visit) + ".html"));
        settle();
    }
    int backs = 0;
    while (webView->canGoBack() && backs <= loads) {
        webView->goBack();
        settle();
        ++backs;
    }
    EXPECT_EQ(backs, WebHistory::defaultCapacity - 1);
    EXPECT_EQ(webView->URL(), page("om-" + std::to_string(loads - backs) + ".html"));
    webView->goForward();
    settle();
    EXPECT_EQ(webView->URL(), page("om-" + std::to_string(loads - backs + 1) + ".html"));
}

TEST_F(WebViewTest, AScriptAssignedLocationCanBeRefused) {
    // Only the first page is allowed; when its script assigns a new location, that navigation is
    // asked, refused and never started.
    delegate->policy = [](const URLRequest& request, WebViewNavigationType) {
        return request.URL() == page("flyttet.html");
    };
    load(page("flyttet.html"));
    EXPECT_EQ(delegate->events, (Events{"ask other " + page("flyttet.html"), "start", "finish " + page("flyttet.html"),
                                        "ask other " + page("nytt-bibliotek-1002.html")}));
    EXPECT_EQ(webView->URL(), page("flyttet.html"));
}

TEST_F(WebViewTest, PagesFromTextUseTheirBaseAddress) {
    // A page from text uses its base address for relative links. Going back to it shows the text
    // again and is asked with the base address. Empty text with an empty base is reported as
    // about:blank.
    webView->loadHTMLString(
        "<html><head><title>Fra tekst</title></head><body>"
        "<a href=\"ferja-innstilt-1001.html\">Ferja</a></body></html>",
        page(""));
    settle();
    EXPECT_EQ(webView->title(), "Fra tekst");
    EXPECT_EQ(evaluate("document.getElementsByTagName('a')[0].href"), page("ferja-innstilt-1001.html"));
    ASSERT_TRUE(webView->tapLink("Ferja"));
    settle();
    webView->goBack();
    settle();
    EXPECT_EQ(webView->title(), "Fra tekst") << "the text is shown again";
    webView->loadHTMLString("", "");
    settle();
    EXPECT_EQ(delegate->events,
              (Events{"ask other " + page(""), "start", "finish " + page(""),
                      "ask link clicked " + page("ferja-innstilt-1001.html"), "start",
                      "finish " + page("ferja-innstilt-1001.html"), "ask back/forward " + page(""), "start",
                      "finish " + page(""), "ask other about:blank", "start", "finish about:blank"}));
}

TEST_F(WebViewTest, ANewLoadInterruptsTheOneUnderWayAndStopEndsIt) {
    // The page that gets interrupted never answers on its own.
    server->setFault({"m.vela.test", "/test/webview/ferja-innstilt-1001.html"}, newsroom::Fault::held());
    load(page("index.html"));
    delegate->events.clear();

    webView->loadRequest(URLRequest(page("ferja-innstilt-1001.html")));
    webView->loadRequest(URLRequest(page("nytt-bibliotek-1002.html")));
    settle();
    EXPECT_EQ(delegate->events, (Events{"ask other " + page("ferja-innstilt-1001.html"), "start",
                                        "ask other " + page("nytt-bibliotek-1002.html"), "fail NSURLErrorDomain -999",
                                        "start", "finish " + page("nytt-bibliotek-1002.html")}));
    delegate->events.clear();

    // stopLoading ends the held load with the same error and leaves the last finished page shown.
    webView->loadRequest(URLRequest(page("ferja-innstilt-1001.html")));
    EXPECT_TRUE(webView->isLoading());
    webView->stopLoading();
    settle();
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(delegate->events,
              (Events{"ask other " + page("ferja-innstilt-1001.html"), "start", "fail NSURLErrorDomain -999"}));
    EXPECT_EQ(webView->URL(), page("nytt-bibliotek-1002.html")) << "the page shown stays";
}

TEST_F(WebViewTest, FailuresAreReportedAndErrorPagesAreShown) {
    load(page("index.html"));
    delegate->events.clear();
    load("http://ingen.vela.test/");
    load(page("finnes-ikke.html"));
    // An unknown host fails with the cannot-find-host code. A missing page still finishes and is
    // shown as an error page, and its response keeps the 404 status.
    EXPECT_EQ(delegate->events,
              (Events{"ask other http://ingen.vela.test/", "start",
                      "fail NSURLErrorDomain " + std::to_string(URLError::CannotFindHost),
                      "ask other " + page("finnes-ikke.html"), "start", "finish " + page("finnes-ikke.html")}));
    ASSERT_TRUE(webView->response());
    EXPECT_EQ(webView->response()->statusCode(), 404);
}

TEST_F(WebViewTest, AddressesItDoesNotLoadGoToTheirApplication) {
    load(page("index.html"));
    delegate->events.clear();
    ASSERT_TRUE(webView->tapLink("Tips oss"));
    settle();
    // The mailto address is asked as a link click but never loaded: it is passed to the
    // application to open, and the web view keeps its page.
    EXPECT_EQ(delegate->events, (Events{"ask link clicked mailto:tips@vela.test?subject=Tips"}));
    EXPECT_EQ(Application::sharedApplication()->openedURLs(),
              (std::vector<std::string>{"mailto:tips@vela.test?subject=Tips"}));
    EXPECT_EQ(Outbox::files(Outbox::outboxDirectory()).size(), 1u) << "this phone's mail keeps it in the outbox";
    EXPECT_EQ(webView->URL(), page("index.html"));
}

TEST_F(WebViewTest, AFormIsSentWithItsFields) {
    load(page("index.html"));
    delegate->events.clear();
    ASSERT_TRUE(webView->submitForm("search", Value{{"q", "ferje rute"}}));
    settle();
    // The form's field is sent with its space encoded as a plus, together with a further parameter
    // the page's form adds; the results page can read the search back. An unknown form name
    // returns false.
    EXPECT_EQ(delegate->events, (Events{"ask form submitted " + page("sok.html?q=ferje+rute&wf=iphoneApp"), "start",
                                        "finish " + page("sok.html?q=ferje+rute&wf=iphoneApp")}));
    EXPECT_EQ(evaluate("searchedFor()"), "ferje rute");
    EXPECT_FALSE(webView->submitForm("ingen"));
}

// ---- scripts and the document

TEST_F(WebViewTest, TheFrontPageAnswersItsBridgeFunctions) {
    load(page("index.html"));
    struct Case {
        std::string script;
        std::string answer;
    };
    // Edge ids such as the first item's previous, the last item's next, or an item without an
    // image answer empty. getNext accepts the id as a number or as a string.
    for (const Case& bridge : std::vector<Case>{
             {"getCount()", "3"},
             {"getNext(1001)", "1002"},
             {"getNext('1003')", ""},
             {"getPrev('1002')", "1001"},
             {"getPrev('1001')", ""},
             {"getPosition('1002')", "2"},
             {"getURL('1003')", page("rekordvarm-sommer-1003.html?wf=iphoneApp")},
             {"getTitle('1002')", "Nytt bibliotek åpner i sentrum"},
             {"getImage('1002')", ""},
             {"vela.ready()", "Nyheter fra Vela"},  // from the linked script
         }) {
        EXPECT_EQ(evaluate(bridge.script), bridge.answer) << bridge.script;
    }

    load(page("ferja-innstilt-1001.html"));
    // Loading another page discards the front page's functions.
    EXPECT_EQ(evaluate("getCount()"), "") << "each page has its own scripts";
}

TEST_F(WebViewTest, TheDocumentModelAnswersScripts) {
    load(page("ferja-innstilt-1001.html"));
    struct Case {
        std::string script;
        std::string answer;
    };
    // A src property resolves to a full address while getAttribute returns the text as written.
    // innerHTML keeps the entity, document.title decodes it to a no-break space, and textContent
    // drops tags. A missing element or attribute, a syntax error, a thrown error and the
    // later-language let all answer empty.
    for (const Case& query : std::vector<Case>{
             {"document.getElementsByTagName('img')[0].src", page("bilder/ferja.jpg")},
             {"document.getElementsByTagName('img')[0].getAttribute('src')", "bilder/ferja.jpg"},
             {"document.getElementsByTagName('title')[0].innerHTML", "Ferja innstilt i sterk vind&nbsp;| Vela Nyheter"},
             {"document.title", "Ferja innstilt i sterk vind\u00a0| Vela Nyheter"},
             {"document.getElementsByClassName('lead')[0].innerHTML;",
              "Alle avganger over fjorden er <b>innstilt</b> til vinden løyer."},
             {"document.getElementsByClassName('lead')[0].textContent",
              "Alle avganger over fjorden er innstilt til vinden løyer."},
             {"document.body.title", "Nyheter - Ferja innstilt"},
             {"document.getElementById('GA').title", "/nyheter/ferja-innstilt-1001"},
             {"document.getElementById('GA').id + ' ' + document.getElementsByTagName('p')[1].className", "GA lead"},
             {"document.getElementsByTagName('a')[0].href", page("index.html")},
             {"document.getElementsByTagName('p').length", "4"},
             {"document.body.getElementsByTagName('b')[0].parentNode.className", "lead"},
             {"document.getElementById('GA') === document.getElementsByTagName('div')[0]", "true"},
             {"document.getElementById('ingen')", ""},
             {"document.getElementsByTagName('img')[0].getAttribute('title')", ""},
             {"window.location.href", page("ferja-innstilt-1001.html")},
             {"location.hostname + location.pathname", "m.vela.test/test/webview/ferja-innstilt-1001.html"},
             {"navigator.userAgent.indexOf('iPhone') >= 0", "true"},
             {"1 / 2", "0.5"},
             {"[1, 2].join('-')", "1-2"},
             {"undefined", ""},
             {"null", ""},
             {"1 +", ""},
             {"throw new Error('no')", ""},
             {"let x = 1", ""},  // ES5 only
         }) {
        EXPECT_EQ(evaluate(query.script), query.answer) << query.script;
    }
}

TEST_F(WebViewTest, ScriptsChangeThePage) {
    load(page("ferja-innstilt-1001.html"));
    // Script changes the DOM in place: the new inner tag can be queried, the new title shows in
    // title(), and currentHTML serialises the edited element.
    EXPECT_EQ(evaluate("var lead = document.getElementsByClassName('lead')[0];"
                       "lead.innerHTML = 'Ny <i>ingress</i>'; lead.getElementsByTagName('i')[0].textContent"),
              "ingress");
    EXPECT_EQ(evaluate("document.title = 'Endret'; document.title"), "Endret");
    EXPECT_EQ(webView->title(), "Endret");
    EXPECT_NE(webView->currentHTML().find("<p class=\"lead\">Ny <i>ingress</i></p>"), std::string::npos)
        << webView->currentHTML();
}

TEST_F(WebViewTest, ARunawayScriptIsStoppedAndThePageGoesOn) {
    // With a limit of 10,000 loop turns, the page's endless loop stops at exactly that count and
    // the page's next script still runs. A catch around the stop, eval and new Function are each
    // stopped as well. The last loop runs 5,000 turns, under a fresh allowance, and sums 0 to 4999
    // to 12,497,500. Four log lines count the page's loop and the three stopped evaluations.
    webView->setScriptLoopTurnLimit(10'000);
    LogCapture log;
    load(page("evig-lokke.html"));
    EXPECT_EQ(delegate->events.back(), "finish " + page("evig-lokke.html"));
    EXPECT_EQ(evaluate("turns"), "10000") << "stopped after its allowance of loop turns";
    EXPECT_EQ(evaluate("stillAlive()"), "ja") << "the page's next script ran";
    EXPECT_EQ(evaluate("for (;;) { try { while (true) {} } catch (e) {} }"), "")
        << "catching the stop does not keep a script going";
    EXPECT_EQ(evaluate("eval('var n = 0; do { n++; } while (n > 0)'); n"), "") << "nor does code made from text";
    EXPECT_EQ(evaluate("var f = new Function('var m = 0; while (true) { m++; } return m;'); f()"), "");
    EXPECT_EQ(evaluate("var k = 0; for (var i = 0; i < 5000; i++) { k += i; } k"), "12497500")
        << "each evaluation has a fresh allowance";
    int stops = 0;
    for (const auto& line : log.lines()) {
        stops += line.rfind("JavaScript stopped in ", 0) == 0;
    }
    EXPECT_EQ(stops, 4);

    // Back at the default limit, the counter shows the loop stopped after exactly that many turns.
    webView->setScriptLoopTurnLimit(WebScriptContext::defaultLoopTurnLimit);
    EXPECT_EQ(evaluate("var turns = 0; while (true) { turns++; }"), "");
    EXPECT_EQ(evaluate("turns"), std::to_string(WebScriptContext::defaultLoopTurnLimit));
}

TEST_F(WebViewTest, ATappedLinkRunsThePagesClickHandlerFirst) {
    // Link a's handler counts 1 and returns false. Link b's javascript address is percent-encoded
    // and adds 1. Link c's listener adds 10 and lets the navigation go on.
    server->setDocument(
        "m.vela.test", "/test/klikk.html",
        "<html><body><a id=\"a\" href=\"webview/index.html\" onclick=\"clicks++; return false;\">Nei</a>"
        "<a id=\"b\" href=\"javascript:clicks%2B%2B\">Skript</a>"
        "<a id=\"c\" href=\"webview/index.html\">Ja</a>"
        "<script>var clicks = 0; document.getElementById('c').addEventListener('click',"
        " function () { clicks += 10; });</script></body></html>");
    load("http://m.vela.test/test/klikk.html");
    delegate->events.clear();
    ASSERT_TRUE(webView->tapLink("Nei"));
    ASSERT_TRUE(webView->tapLink("Skript"));
    settle();
    EXPECT_TRUE(delegate->events.empty()) << "neither link navigated";
    ASSERT_TRUE(webView->tapLink("Ja"));
    // The handlers run during tapLink, so clicks reads 12 before settling, while the navigation
    // waits for the run loop.
    EXPECT_EQ(evaluate("clicks"), "12");
    settle();
    EXPECT_EQ(delegate->events.front(), "ask link clicked " + page("index.html"));
    EXPECT_FALSE(webView->tapLink("Finnes ikke"));
}

// A page's heap is made for the first thing that needs one. A handler
// attribute still answers before any script has run, and nothing is lost by
// starting late: the heap is made complete whenever it comes.
TEST(WebScriptContextTest, TheEngineStartsOnlyForAPageWithSomethingToRun) {
    struct Case {
        const char* name;
        const char* html;
        bool clickGoesOn;        // the link's default action
        bool started;            // after load and the click
        const char* afterwards;  // evaluated last: the page's state
    };
    const Case cases[] = {
        {"plain page", "<html><body><a href=\"x.html\">x</a></body></html>", true, false, "undefined"},
        {"click handler attribute",
         "<html><body><a href=\"x.html\" onclick=\"window.clicked = 1; return false\">x</a></body></html>", false, true,
         "number"},
        {"load attribute on the body",
         "<html><body onload=\"window.clicked = 0\"><a href=\"x.html\">x</a></body></html>", true, true, "number"},
        {"handler attribute that lets the link go on",
         "<html><body><a href=\"x.html\" onclick=\"window.clicked = 2\">x</a></body></html>", true, true, "number"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The address given to parse is what the link's relative href resolves against in the last
        // check.
        auto document = HTMLDocument::parse(test.html, "http://m.vela.test/a.html", "UTF-8");
        // Each case starts with no heap. Only a handler attribute or a load attribute makes
        // dispatching start one, so the plain page stays unstarted after the click until evaluate
        // starts it.
        WebScriptContext scripts(document, WebScriptContext::Host{});
        scripts.dispatchLoad();
        std::vector<int> anchors = document->elementsByTagName("a");
        ASSERT_EQ(anchors.size(), 1u);
        // A handler that returns false stops the link's default action; one that does not return
        // false lets it go on.
        EXPECT_EQ(scripts.dispatchEvent(anchors[0], "click"), test.clickGoesOn);
        EXPECT_EQ(scripts.isStarted(), test.started);
        EXPECT_EQ(scripts.evaluate("typeof window.clicked").result, test.afterwards);
        EXPECT_TRUE(scripts.isStarted()) << "an evaluated script always gets a heap";
        EXPECT_EQ(scripts.evaluate("document.getElementsByTagName('a')[0].href").result, "http://m.vela.test/x.html")
            << "a late start sees the same page";
    }
}

TEST_F(WebViewTest, APageWithoutScriptsStillAnswersEvaluatedOnes) {
    load(page("index.html"));
    EXPECT_EQ(delegate->events.back(), "finish " + page("index.html"));
    // The title set from script is reported by the web view's title().
    EXPECT_EQ(evaluate("document.title = 'Satt'; document.title"), "Satt");
    EXPECT_EQ(webView->title(), "Satt");
}

// ---- on screen

TEST_F(WebViewTest, TheScreenShowsThePagesTitleAddressAndFirstLines) {
    // The web view is placed in a visible window so the screen descriptions include it.
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    auto screen = std::make_shared<ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->addSubview(webView);
    load(page("nytt-bibliotek-1002.html"));
    // The description gives the title and address on the web view's line, then the page's text
    // lines indented below it.
    EXPECT_EQ(ScreenText::describe(), "web view \"Nytt bibliotek åpner i sentrum\" " +
                                          page("nytt-bibliotek-1002.html") +
                                          "\n"
                                          "  text \"Nytt bibliotek åpner i sentrum\"\n"
                                          "  text \"Det nye biblioteket har plass til 300 000 bøker.\"\n"
                                          "  text \"Ferja innstilt i sterk vind\"\n");
    std::string json = ScreenJSON::describe();
    // The JSON description carries the address and the page's own HTML, with its quotes escaped.
    EXPECT_NE(json.find("\"URL\":\"" + page("nytt-bibliotek-1002.html") + "\""), std::string::npos) << json;
    EXPECT_NE(json.find("<p class=\\\"lead\\\">Det nye biblioteket"), std::string::npos)
        << "the simulator gets the page itself";
}

namespace {
class PullWatcher : public ScrollViewDelegate {
public:
    // Records the vertical content offset each time a drag ends.
    void scrollViewDidEndDragging(ScrollView& scrollView, bool) override {
        offsets.push_back(scrollView.contentOffset().y);
    }
    std::vector<double> offsets;
};
}  // namespace

TEST_F(WebViewTest, ItsScrollViewCanBePulledDown) {
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    auto screen = std::make_shared<ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    screen->view()->addSubview(webView);
    auto watcher = std::make_shared<PullWatcher>();
    webView->scrollView()->setDelegate(watcher);
    // Dragging down 60 points from the top leaves the offset at -60, past the start of the
    // content, and one drag gives exactly one end.
    ASSERT_TRUE(Interaction::dragDown(webView->scrollView(), 60));
    EXPECT_EQ(watcher->offsets, (std::vector<double>{-60}));
}
