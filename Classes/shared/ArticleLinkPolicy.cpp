/*
 * Chooses what an article's web view does with a link. decide tries a fixed series of checks, and
 * the first one that matches wins: a store request, a web TV programme, the WAP statistics page,
 * live matches, the statistics site, a statistics query, and a mobile-web page that lacks the
 * application form. Any other link is followed. The hosts come from the deployment. An empty host
 * turns off the checks that build an address from it, and contains never matches an empty part.
 */
#include "Classes/shared/ArticleLinkPolicy.h"

#include <cctype>

#include "Classes/shared/VelaDeploymentHosts.h"
#include "format/Regex.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
    // An empty part never counts as contained, so an empty host cannot match every link.
    return !part.empty() && text.find(part) != std::string::npos;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// ASCII punctuation written literally inside a pattern.
std::string escapedForPattern(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Only ASCII punctuation gets a backslash, and bytes of 0x80 and above pass through
        // unchanged. For example, "a.b/c" becomes "a\.b\/c".
        if (byte < 0x80 && std::ispunct(byte)) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The first capture of `name`=(.*?)(&|$) in the link; empty when absent.
std::string parameter(const std::string& link, const std::string& name) {
    // The match is non-greedy and stops at the next "&" or at the end. For example,
    // "x?seasonId=12&y=1" gives "12" for "seasonId".
    return format::Regex::compile(name + "=(.*?)(&|$)").firstCapture(link).value_or("");
}

std::string statisticsPageOfCommand(const std::string& command) {
    if (command == "person") {
        return "Player";
    }
    if (command == "tournamentMain") {
        return "Tournament";
    }
    return command;
}

}  // namespace

ArticleLinkPolicy::Hosts ArticleLinkPolicy::Hosts::fromDeployment() {
    platform::Value hosts = VelaDeploymentHosts::allHosts();
    // The braces fill Hosts by position, so this list must follow the order in which Hosts
    // declares its members.
    return Hosts{hosts[VelaDeploymentHosts::appStore].string(),
                 hosts[VelaDeploymentHosts::webTV].string(),
                 hosts[VelaDeploymentHosts::wap].string(),
                 hosts[VelaDeploymentHosts::mobileWeb].string(),
                 hosts[VelaDeploymentHosts::footballStatistics].string(),
                 hosts[VelaDeploymentHosts::footballStatisticsWWW].string()};
}

ArticleLinkPolicy::ArticleLinkPolicy(Hosts hosts) : _hosts(std::move(hosts)) {
    // Without a web TV host, no programme pattern is compiled.
    if (!_hosts.webTV.empty()) {
        // The pattern is anchored at the start and captures everything after the programme path,
        // so the programme id must come first in that remainder.
        _programmePattern = format::Regex::compile("^" + escapedForPattern("http://" + _hosts.webTV + programmePath) +
                                                   "(.*)");
    }
}

ArticleLinkPolicy::Decision ArticleLinkPolicy::decide(const std::string& link,
                                                      const std::optional<std::string>& mainDocumentURL) const {
    // The store check runs before any link check, and it looks only at the main document, not at
    // the link.
    if (isStoreRequest(mainDocumentURL)) {
        return {Action::OpenInStore, mainDocumentURL ? storeApplicationAddress(*mainDocumentURL) : std::string(), 0};
    }
    if (auto progId = programmeOf(link)) {
        return {Action::PlayProgramme, {}, *progId};
    }
    if (isWapStatistics(link)) {
        return {Action::OpenStatisticsStart, statisticsStartQuery, 0};
    }
    if (isLiveMatches(link)) {
        return {Action::OpenLiveMatches, {}, 0};
    }
    if (isStatisticsSite(link)) {
        return {Action::OpenStatistics, {}, 0};
    }
    if (auto query = statisticsQuery(link)) {
        return {Action::OpenStatisticsPage, *query, 0};
    }
    if (needsApplicationForm(link)) {
        // Always with "?", also after a query the link already has.
        return {Action::LoadApplicationForm, link + "?" + applicationForm, 0};
    }
    return {Action::Follow, {}, 0};
}

// A request that names no page at all is treated as one for the store, but
// there is nothing to open then.
bool ArticleLinkPolicy::isStoreRequest(const std::optional<std::string>& mainDocumentURL) const {
    return !mainDocumentURL || contains(*mainDocumentURL, _hosts.appStore);
}

std::optional<int> ArticleLinkPolicy::programmeOf(const std::string& link) const {
    auto captured = _programmePattern.firstCapture(link);
    if (!captured) {
        return std::nullopt;
    }
    // Only the leading digits count. For example, "123/x" gives 123, while text that starts with
    // no digits gives 0, which is still returned as a programme.
    return leadingInteger(*captured);
}

bool ArticleLinkPolicy::isWapStatistics(const std::string& link) const {
    // The whole link must equal the address exactly, so an added query or slash does not match.
    return !_hosts.wap.empty() && link == "http://" + _hosts.wap + wapStatisticsPath;
}

bool ArticleLinkPolicy::isLiveMatches(const std::string& link) const {
    return !_hosts.mobileWeb.empty() && contains(link, "http://" + _hosts.mobileWeb + liveMatchesPlayerPath);
}

bool ArticleLinkPolicy::isStatisticsSite(const std::string& link) const {
    for (const std::string& host : {_hosts.footballStatistics, _hosts.footballStatisticsWWW}) {
        if (host.empty()) {
            continue;
        }
        std::string root = "http://" + host;
        // Three exact forms match: the bare root, the root with "/", and the root followed by the
        // element path.
        if (link == root || link == root + "/" || link == root + statisticsElementPath) {
            return true;
        }
    }
    return false;
}

bool ArticleLinkPolicy::needsApplicationForm(const std::string& link) const {
    // A link that already carries the form is skipped, so the form is never appended twice.
    return !contains(link, applicationForm) && contains(link, _hosts.mobileWeb);
}

std::optional<std::string> ArticleLinkPolicy::statisticsQuery(const std::string& link) {
    std::string tournamentId = parameter(link, "tournamentId");
    std::string seasonId = parameter(link, "seasonId");
    // Both ids are required; the other parameters may be empty. For example,
    // "...cmd=person&teamId=5&tournamentId=7&seasonId=3" gives
    // "?page=Player&teamId=5&tournamentId=7&seasonId=3&matchId=&playerId=".
    if (tournamentId.empty() || seasonId.empty()) {
        return std::nullopt;
    }
    return "?page=" + statisticsPageOfCommand(parameter(link, "cmd")) + "&teamId=" + parameter(link, "teamId") +
           "&tournamentId=" + tournamentId + "&seasonId=" + seasonId + "&matchId=" + parameter(link, "matchId") +
           "&playerId=" + parameter(link, "personId");
}

int ArticleLinkPolicy::leadingInteger(const std::string& text) {
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
        negative = text[position] == '-';
        ++position;
    }
    long long value = 0;
    for (; position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])); ++position) {
        value = value * 10 + (text[position] - '0');
        // The check runs after each digit, so a value beyond int range, such as "3000000000",
        // gives 0 instead of overflowing.
        if (value > 2147483647LL) {
            return 0;  // beyond any programme id
        }
    }
    return static_cast<int>(negative ? -value : value);
}

std::string ArticleLinkPolicy::storeApplicationAddress(const std::string& webAddress) {
    for (const std::string scheme : {"https", "http"}) {
        if (startsWith(webAddress, scheme + ":")) {
            return "itms-apps" + webAddress.substr(scheme.size());
        }
    }
    return webAddress;
}
