#pragma once

#include <optional>
#include <string>

#include "format/Regex.h"

// Decides, for every load the article page's web view is about to start,
// what the load does: links to the store open the store application, web-TV
// programme links play the programme, links into the football statistics go
// to the statistics tab, pages of the mobile site are fetched in their
// application form ("wf=iphoneApp"), and anything else is followed. The
// first rule that matches decides, in the order of the Action values.
class ArticleLinkPolicy {
public:
    // The deployment's host names the rules compare links with.
    struct Hosts {
        std::string appStore;
        std::string webTV;
        std::string wap;
        std::string mobileWeb;
        std::string footballStatistics;
        std::string footballStatisticsWWW;

        static Hosts fromDeployment();  // the package's hosts.plist
    };

    enum class Action {
        OpenInStore,          // `address`: the store address ("itms-apps"), empty when there is none to open
        PlayProgramme,        // `progId`: the programme to resolve and play
        OpenStatisticsStart,  // `address`: the statistics tab's start query
        OpenLiveMatches,
        OpenStatistics,
        OpenStatisticsPage,   // `address`: the statistics query of the link
        LoadApplicationForm,  // `address`: the link to load instead
        Follow
    };

    struct Decision {
        Action action = Action::Follow;
        std::string address;
        int progId = 0;

        bool operator==(const Decision&) const = default;
    };

    static constexpr const char* applicationForm = "wf=iphoneApp";
    static constexpr const char* statisticsStartQuery = "?page=default";
    static constexpr const char* programmePath = "/webtv/mobile/general/showContent.do?progId=";
    static constexpr const char* wapStatisticsPath = "/sport/fd3.do";
    static constexpr const char* liveMatchesPlayerPath = "/multimedia/webtv/sl_player";
    static constexpr const char* statisticsElementPath = "/element.do";

    explicit ArticleLinkPolicy(Hosts hosts);

    // `link` is the address of the request; `mainDocumentURL` the address of
    // the page it belongs to (none when the request names no page).
    Decision decide(const std::string& link, const std::optional<std::string>& mainDocumentURL) const;

    // "?page=…&teamId=…&tournamentId=…&seasonId=…&matchId=…&playerId=…" for a
    // link that names both a tournament and a season; none otherwise.
    static std::optional<std::string> statisticsQuery(const std::string& link);

    // The leading integer of the text, as a number formatter reads it
    // ("4242&x=1" → 4242); 0 when it does not start with one.
    static int leadingInteger(const std::string& text);

    // The store address for a page of the store's web site: its "http" (or
    // "https") scheme becomes "itms-apps".
    static std::string storeApplicationAddress(const std::string& webAddress);

    const Hosts& hosts() const { return _hosts; }

    // The programme of a web-TV programme link; none for any other link.
    std::optional<int> programmeOf(const std::string& link) const;

private:
    bool isStoreRequest(const std::optional<std::string>& mainDocumentURL) const;
    bool isWapStatistics(const std::string& link) const;
    bool isLiveMatches(const std::string& link) const;
    bool isStatisticsSite(const std::string& link) const;
    bool needsApplicationForm(const std::string& link) const;

    Hosts _hosts;
    format::Regex _programmePattern;  // matches nothing without a web-TV host
};
