#pragma once

#include <optional>
#include <string>

#include "Classes/shared/ArticleLinkPolicy.h"
#include "format/Regex.h"
#include "platform/ui/WebViewDelegate.h"

// What the News tab's web views do with a load they are about to start: the
// front page's browser (rules in the order of RootAction) and the article
// screen (rules in the order of ArticleAction). The first rule that matches
// decides.
class WebArticleLinkPolicy {
public:
    struct Hosts {
        std::string domain;  // the broadcaster's web domain name
        std::string mobileWeb;
        std::string blog;
        std::string politics;
        std::string live;
        std::string secondLive;
        std::string mobileLogin;
        std::string webTV;

        static Hosts fromDeployment();
    };

    enum class RootAction {
        Refuse,                    // an article screen is on top, or no address / "about:blank"
        PushArticleWithParent,     // the page opened an article (or a blog, politics or live page) itself
        LoadApplicationForm,       // `address`: the page of the domain in its application form
        PushArticleWithoutParent,  // another site
        Load
    };
    struct RootDecision {
        RootAction action = RootAction::Load;
        std::string address;
        std::optional<std::string> categoryName;  // from "&title=" of an article link

        bool operator==(const RootDecision&) const = default;
    };

    enum class ArticleAction {
        Refuse,               // "about:blank"
        PlayProgramme,        // `progId`
        LoadApplicationForm,  // `address`
        OpenExternally,       // "itms-apps:"
        Load
    };
    struct ArticleDecision {
        ArticleAction action = ArticleAction::Load;
        std::string address;
        int progId = 0;
        std::optional<std::string> articleId;  // the article number of a mobile site's article address

        bool operator==(const ArticleDecision&) const = default;
    };

    static constexpr const char* applicationForm = "wf=iphoneApp";

    explicit WebArticleLinkPolicy(Hosts hosts);

    RootDecision decideForRoot(const std::string& address, platform::WebViewNavigationType navigationType,
                               bool articleScreenOnTop) const;
    // `isMainDocument`: the request is for the page itself, not one of its parts.
    ArticleDecision decideForArticle(const std::string& address, bool isMainDocument) const;

    // The address with "?wf=iphoneApp" appended, or "&wf=iphoneApp" when it
    // already has a query.
    static std::string withApplicationForm(const std::string& address);
    // The "&title=" of an article link, unescaped, "+" read as a space.
    static std::optional<std::string> categoryNameOf(const std::string& address);

    const Hosts& hosts() const { return _hosts; }

private:
    bool namesBlogPoliticsOrLive(const std::string& address) const;
    std::optional<int> programmeOf(const std::string& address) const;

    Hosts _hosts;
    ArticleLinkPolicy _articleLinks;  // the web-TV programme links
    format::Regex _articleAddress;    // "^http://<mobile web>/(.*)-(\d*)\.html$"
    format::Regex _mobileLogin;       // the mobile login's programme links
};
