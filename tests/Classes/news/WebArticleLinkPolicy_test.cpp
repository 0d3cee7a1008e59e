// Where the News tab's loads go: each rule of the front page's browser and of
// the article screen with an address that only it catches, in their order.

#include "Classes/news/WebArticleLinkPolicy.h"

#include <gtest/gtest.h>

#include <string>

using platform::WebViewNavigationType;
using Action = WebArticleLinkPolicy::RootAction;
using ArticleAction = WebArticleLinkPolicy::ArticleAction;

namespace {

WebArticleLinkPolicy::Hosts hosts() {
    return {"vela.test",      "m.vela.test",       "blogg.vela.test", "politikk.vela.test",
            "live.vela.test", "direkte.vela.test", "login.vela.test", "webtv.vela.test"};
}

TEST(WebArticleLinkPolicyTest, TheDeploymentsHostsAndDomain) {
    auto deployed = WebArticleLinkPolicy::Hosts::fromDeployment();
    EXPECT_EQ(deployed.domain, "vela.test");
    EXPECT_EQ(deployed.mobileWeb, "m.vela.test");
    EXPECT_EQ(deployed.blog, "blogg.vela.test");
}

TEST(WebArticleLinkPolicyTest, EachRootRuleCatchesItsOwnAddressesInOrder) {
    WebArticleLinkPolicy policy(hosts());
    const auto link = WebViewNavigationType::LinkClicked;
    const auto page = WebViewNavigationType::Other;
    struct Case {
        std::string address;
        WebViewNavigationType type;
        bool articleOnTop;
        Action action;
        std::string address2;
    } cases[] = {
        // 1: an article screen on top stops everything.
        {"http://m.vela.test/nyheter/sak-1.html", page, true, Action::Refuse, ""},
        // 2: no address, or a blank page.
        {"", page, false, Action::Refuse, ""},
        {"about:blank#top", link, false, Action::Refuse, ""},
        // 3: the page itself opens the blog, politics or live site.
        {"http://blogg.vela.test/morvik/", page, false, Action::PushArticleWithParent,
         "http://blogg.vela.test/morvik/"},
        {"http://live.vela.test/valg", page, false, Action::PushArticleWithParent, "http://live.vela.test/valg"},
        // ... but the reader's own tap on the blog is a page of the domain (4).
        {"http://blogg.vela.test/morvik/", link, false, Action::LoadApplicationForm,
         "http://blogg.vela.test/morvik/?wf=iphoneApp"},
        // 4: the domain's pages without ".html" in their application form.
        {"http://m.vela.test/sport", link, false, Action::LoadApplicationForm, "http://m.vela.test/sport?wf=iphoneApp"},
        {"http://m.vela.test/sport?side=2", page, false, Action::LoadApplicationForm,
         "http://m.vela.test/sport?side=2&wf=iphoneApp"},
        // 5: an article the page opens itself.
        {"http://m.vela.test/nyheter/sak-124100.html", page, false, Action::PushArticleWithParent,
         "http://m.vela.test/nyheter/sak-124100.html"},
        // 6: another site, tapped or opened.
        {"http://www.met.test/", link, false, Action::PushArticleWithoutParent, "http://www.met.test/"},
        {"http://www.met.test/side.html", page, false, Action::PushArticleWithoutParent,
         "http://www.met.test/side.html"},
        // 7: the reader's tap on an article, and pages already in their application form.
        {"http://m.vela.test/nyheter/sak-124100.html", link, false, Action::Load,
         "http://m.vela.test/nyheter/sak-124100.html"},
        {"http://m.vela.test/nyheter?wf=iphoneApp", page, false, Action::Load,
         "http://m.vela.test/nyheter?wf=iphoneApp"},
    };
    for (const auto& c : cases) {
        auto decision = policy.decideForRoot(c.address, c.type, c.articleOnTop);
        EXPECT_EQ(decision.action, c.action) << c.address << " " << platform::nameOfNavigationType(c.type);
        if (c.action != Action::Refuse) {
            EXPECT_EQ(decision.address, c.address2) << c.address;
        }
    }
}

TEST(WebArticleLinkPolicyTest, AnArticleLinksTitleBecomesTheCategoryNameWithPlusesAsSpaces) {
    WebArticleLinkPolicy policy(hosts());
    auto decision = policy.decideForRoot("http://m.vela.test/nyheter/sak-7.html?a=1&title=V%C3%A6r+og+f%C3%B8re",
                                         WebViewNavigationType::Other, false);
    ASSERT_EQ(decision.action, Action::PushArticleWithParent);
    EXPECT_EQ(decision.categoryName, std::optional<std::string>("Vær og føre"));

    struct Case {
        std::string address;
        std::optional<std::string> name;
    } cases[] = {
        {"http://m.vela.test/sak-1.html", std::nullopt},
        {"http://m.vela.test/sak-1.html?title=Uten+og", std::nullopt},  // "&title=" only
        {"http://m.vela.test/sak-1.html?x=1&title=", std::string()},
        {"http://m.vela.test/sak-1.html?x=1&title=%E2%28", std::nullopt},  // not UTF-8
        {"http://m.vela.test/sak-1.html?x=1&title=50%", std::nullopt},     // a broken escape
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebArticleLinkPolicy::categoryNameOf(c.address), c.name) << c.address;
    }
}

TEST(WebArticleLinkPolicyTest, EachArticleRuleCatchesItsOwnAddressesInOrder) {
    WebArticleLinkPolicy policy(hosts());
    struct Case {
        std::string address;
        bool mainDocument;
        ArticleAction action;
        std::string address2;
        int progId;
        std::optional<std::string> articleId;
    } cases[] = {
        {"about:blank", true, ArticleAction::Refuse, "", 0, std::nullopt},
        // 2 and 4: the article's number is taken before the application form is asked for.
        {"http://m.vela.test/nyheter/ferja-innstilt-124101.html", true, ArticleAction::LoadApplicationForm,
         "http://m.vela.test/nyheter/ferja-innstilt-124101.html?wf=iphoneApp", 0, std::string("124101")},
        {"http://m.vela.test/nyheter/ferja-innstilt-124101.html?wf=iphoneApp", true, ArticleAction::Load,
         "http://m.vela.test/nyheter/ferja-innstilt-124101.html?wf=iphoneApp", 0, std::nullopt},
        // 3: programmes of web-TV and of the mobile login.
        {"http://webtv.vela.test/webtv/mobile/general/showContent.do?progId=4242", true, ArticleAction::PlayProgramme,
         "", 4242, std::nullopt},
        {"http://login.vela.test/mobile-login/play.action?progId=82018", true, ArticleAction::PlayProgramme, "", 82018,
         std::nullopt},
        // 4: the second live site too, and only for the page itself.
        {"http://direkte.vela.test/valg?side=1", true, ArticleAction::LoadApplicationForm,
         "http://direkte.vela.test/valg?side=1&wf=iphoneApp", 0, std::nullopt},
        {"http://m.vela.test/bilder/kart.png", false, ArticleAction::Load, "http://m.vela.test/bilder/kart.png", 0,
         std::nullopt},
        // 5: the store.
        {"itms-apps://itunes.apple.test/app/id1", true, ArticleAction::OpenExternally,
         "itms-apps://itunes.apple.test/app/id1", 0, std::nullopt},
        // 6: anything else.
        {"http://www.met.test/", true, ArticleAction::Load, "http://www.met.test/", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        auto decision = policy.decideForArticle(c.address, c.mainDocument);
        EXPECT_EQ(decision.action, c.action) << c.address;
        EXPECT_EQ(decision.address, c.address2) << c.address;
        EXPECT_EQ(decision.progId, c.progId) << c.address;
        EXPECT_EQ(decision.articleId, c.articleId) << c.address;
    }
}

}  // namespace
