/*
 * Turns an address into a decision record for the News web views. It uses the deployment's hosts,
 * two regexes built once from them, and the shared web-TV rules. The rules are substring tests
 * against the hosts and the application-form marker, checked in a fixed order in which the first
 * match returns. decideForArticle also fills articleId from the mobile-site address pattern,
 * whatever action it returns.
 */
#include "Classes/news/WebArticleLinkPolicy.h"

#include <cctype>

#include "Classes/shared/VelaDeploymentHosts.h"
#include "helpers/GXPercentEscapes.h"

using platform::WebViewNavigationType;

namespace {

bool contains(const std::string& text, const std::string& part) {
    // An empty part never matches, so a host missing from the deployment matches no address.
    return !part.empty() && text.find(part) != std::string::npos;
}

// Puts a backslash before each ASCII punctuation byte so the host text matches literally; bytes
// from 0x80 up pass unchanged. For example, "m.vela.test" gives "m\.vela\.test".
std::string escapedForPattern(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80 && std::ispunct(byte)) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The domain the deployment's mobile web host lies in ("m.vela.test" → "vela.test").
std::string domainOf(const std::string& host) {
    // With no dot, the whole host is taken as the domain.
    std::size_t dot = host.find('.');
    return dot == std::string::npos ? host : host.substr(dot + 1);
}

// Fills only the webTV host for ArticleLinkPolicy.
ArticleLinkPolicy::Hosts webTVOnly(const std::string& webTV) {
    ArticleLinkPolicy::Hosts hosts;
    hosts.webTV = webTV;
    return hosts;
}

}  // namespace

WebArticleLinkPolicy::Hosts WebArticleLinkPolicy::Hosts::fromDeployment() {
    platform::Value all = VelaDeploymentHosts::allHosts();
    std::string mobileWeb = all["mobileWeb"].string();
    return Hosts{domainOf(mobileWeb),         mobileWeb,
                 all["blog"].string(),        all["politics"].string(),
                 all["live"].string(),        all["secondLive"].string(),
                 all["mobileLogin"].string(), all["webTV"].string()};
}

WebArticleLinkPolicy::WebArticleLinkPolicy(Hosts hosts)
    : _hosts(std::move(hosts)), _articleLinks(webTVOnly(_hosts.webTV)) {
    // An empty host leaves the matching regex default-constructed.
    if (!_hosts.mobileWeb.empty()) {
        _articleAddress = format::Regex::compile("^" + escapedForPattern("http://" + _hosts.mobileWeb) +
                                                 "/(.*)-(\\d*)\\.html$");
    }
    if (!_hosts.mobileLogin.empty()) {
        _mobileLogin = format::Regex::compile("^" + escapedForPattern("http://" + _hosts.mobileLogin) +
                                              "/mobile-login/play\\.action.*progId=(.*)");
    }
}

std::string WebArticleLinkPolicy::withApplicationForm(const std::string& address) {
    return address + (address.find('?') != std::string::npos ? "&" : "?") + applicationForm;
}

std::optional<std::string> WebArticleLinkPolicy::categoryNameOf(const std::string& address) {
    // Compiled once, on the first call.
    static const format::Regex title = format::Regex::compile("&title=(.*)(&|$)");
    auto captured = title.firstCapture(address);
    if (!captured) {
        return std::nullopt;
    }
    auto unescaped = GXPercentEscapes::stringByReplacingPercentEscapes(*captured);
    // Malformed escapes give no name.
    if (!unescaped) {
        return std::nullopt;
    }
    for (char& c : *unescaped) {
        if (c == '+') {
            c = ' ';
        }
    }
    return unescaped;
}

bool WebArticleLinkPolicy::namesBlogPoliticsOrLive(const std::string& address) const {
    return contains(address, _hosts.blog) || contains(address, _hosts.politics) || contains(address, _hosts.live);
}

WebArticleLinkPolicy::RootDecision WebArticleLinkPolicy::decideForRoot(const std::string& address,
                                                                       WebViewNavigationType navigationType,
                                                                       bool articleScreenOnTop) const {
    // Checked first: while an article screen is on top, the front page loads nothing.
    if (articleScreenOnTop || address.empty() || contains(address, "about:blank")) {
        return {RootAction::Refuse, {}, {}};
    }
    bool byThePage = navigationType == WebViewNavigationType::Other;
    bool isPage = contains(address, ".html");
    bool onTheDomain = contains(address, _hosts.domain);
    // Comes before the domain rules, so a blog, politics or live page opened by the page itself is
    // pushed even when it lies on the domain, and it gets no category.
    if (byThePage && namesBlogPoliticsOrLive(address)) {
        return {RootAction::PushArticleWithParent, address, {}};
    }
    if (!isPage && onTheDomain && !contains(address, applicationForm)) {
        return {RootAction::LoadApplicationForm, withApplicationForm(address), {}};
    }
    if (byThePage && isPage && onTheDomain) {
        return {RootAction::PushArticleWithParent, address, categoryNameOf(address)};
    }
    // An off-domain address is pushed whatever the navigation type.
    if (!onTheDomain) {
        return {RootAction::PushArticleWithoutParent, address, {}};
    }
    return {RootAction::Load, address, {}};
}

std::optional<int> WebArticleLinkPolicy::programmeOf(const std::string& address) const {
    // Web-TV links are checked before mobile-login links.
    if (auto progId = _articleLinks.programmeOf(address)) {
        return progId;
    }
    if (auto captured = _mobileLogin.firstCapture(address)) {
        // Only the capture's leading integer counts.
        return ArticleLinkPolicy::leadingInteger(*captured);
    }
    return std::nullopt;
}

WebArticleLinkPolicy::ArticleDecision WebArticleLinkPolicy::decideForArticle(const std::string& address,
                                                                             bool isMainDocument) const {
    ArticleDecision decision;
    // Exact match only, unlike the substring test in decideForRoot.
    if (address == "about:blank") {
        decision.action = ArticleAction::Refuse;
        return decision;
    }
    // Set before the action rules so every later decision keeps it; group 2 is the digits just
    // before ".html".
    if (auto match = _articleAddress.firstMatch(address); match && match->numberOfRanges() >= 3) {
        decision.articleId = match->group(2);
    }
    if (auto progId = programmeOf(address)) {
        decision.action = ArticleAction::PlayProgramme;
        decision.progId = *progId;
        return decision;
    }
    // Only the main document is redirected; the page's parts load as requested.
    if (!contains(address, applicationForm) &&
        (contains(address, _hosts.mobileWeb) || contains(address, _hosts.secondLive)) && isMainDocument) {
        decision.action = ArticleAction::LoadApplicationForm;
        decision.address = withApplicationForm(address);
        return decision;
    }
    if (contains(address, "itms-apps:")) {
        decision.action = ArticleAction::OpenExternally;
        decision.address = address;
        return decision;
    }
    decision.action = ArticleAction::Load;
    decision.address = address;
    return decision;
}
