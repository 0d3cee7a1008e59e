/*
 * Serves a small football statistics site from three fixed in-memory tables: tournaments, the
 * teams of each tournament, and the players of each team. answer first turns away any request from
 * another User-Agent. It then picks the page from the query's "page" value and looks the id up in
 * the matching table, returning a 404 page when the id is unknown. The HTML comes from helpers
 * that share the `site` base address: document wraps every page, children lists the rows under a
 * parent, and link and favouriteLink build the anchors.
 */
#include "newsroom/src/StatsSiteService.h"

#include <cctype>
#include <vector>

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PageTemplate.h"

namespace newsroom {

namespace {

// One table row. Its parent is an id in the table above it, which is how children finds a
// tournament's teams or a team's players.
struct Entry {
    std::string id;
    std::string name;
    std::string parent;  // the tournament of a team, the team of a player
};

const std::vector<Entry> tournaments = {{"17", "Morvik-serien", ""}, {"23", "Nordlandscupen", ""}};
const std::vector<Entry> teams = {{"42", "FC Morvik", "17"}, {"43", "Vela IL", "17"}, {"51", "Nord & Sør BK", "23"}};
const std::vector<Entry> players = {
    {"7", "Kari Nordmann", "42"}, {"9", "Kevin O'Neill", "42"}, {"11", "Ola Vik", "43"}, {"12", "Per Sør", "51"}};

const std::string site = std::string("http://") + StatsSiteService::defaultHost + "/";
constexpr const char* htmlType = "text/html; charset=utf-8";

// Percent-encodes every byte except ASCII letters, digits and "-_.~": each other byte becomes '%'
// and two uppercase hex digits, high nibble first, so "&" (0x26) becomes "%26" and a space becomes
// "%20".
std::string urlEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Linear search that returns a pointer into a static table, so the pointer stays valid for the
// program's lifetime; null when no row has the id.
const Entry* find(const std::vector<Entry>& entries, const std::string& id) {
    for (const auto& entry : entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

// The whole href is HTML-escaped after it is joined, so the '&' between query pairs is written as
// "&amp;" in the markup.
std::string link(const std::string& query, const std::string& text) {
    return "<li><a href=\"" + PageTemplate::escapeHTML(site + "?" + query) + "\">" + PageTemplate::escapeHTML(text) +
           "</a></li>\n";
}

// The name is URL-encoded before the href is escaped, so an '&' inside a name cannot split the
// query: "Nord & Sør BK" is sent as favText=Nord%20%26%20S%C3%B8r%20BK.
std::string favouriteLink(const std::string& pair, const std::string& page, const std::string& name) {
    return "<p class=\"fav\"><a href=\"" +
           PageTemplate::escapeHTML(site + "?page=" + page + "&" + pair + "&fav=true&favText=" + urlEncoded(name)) +
           "\">Legg til i favoritter</a></p>\n";
}

// The back link appears only when showMore is set. The tracked path goes into the body's title
// attribute, and every page ends with the empty GA div.
std::string document(const std::string& title, const std::string& trackedPath, const std::string& body, bool showMore) {
    std::string back = showMore ? "<p><a href=\"" + site + "showMore\">Tilbake</a></p>\n" : "";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + PageTemplate::escapeHTML(title) +
           "</title></head>\n<body title=\"" + PageTemplate::escapeHTML(trackedPath) + "\">\n" + back + "<h1>" +
           PageTemplate::escapeHTML(title) + "</h1>\n" + body + "<div id=\"GA\" title=\"\"></div>\n</body></html>\n";
}

// An empty parent lists every entry; the start page uses this for tournaments. `key` names the
// child's id in each link, for example "teamId".
std::string children(const std::vector<Entry>& entries, const std::string& parent, const std::string& page,
                     const std::string& key) {
    std::string list = "<ul>\n";
    for (const auto& entry : entries) {
        if (parent.empty() || entry.parent == parent) {
            list += link("page=" + page + "&" + key + "=" + entry.id, entry.name);
        }
    }
    return list + "</ul>\n";
}

Response notFound(bool showMore) {
    return Response::withBody(document("Fant ikke siden", "/fotball/404", "<p>Siden finnes ikke.</p>\n", showMore),
                              htmlType, 404);
}

}  // namespace

void StatsSiteService::installIn(Newsroom& newsroom) {
    newsroom.handle("GET", Route{defaultHost, "*"}, [](const Request& request) { return answer(request); });
}

Response StatsSiteService::answer(const Request& request) {
    // The User-Agent must match this string exactly, version included. Any other value gets 403
    // before any page is built.
    if (request.headers.value("User-Agent") != applicationUserAgent) {
        return Response::withBody("<html><body><h1>403 Forbidden</h1></body></html>", htmlType, 403);
    }
    // Only the exact value "showMore" turns on the back link, and it is passed on to the 404 page
    // as well.
    bool showMore = request.parameter("showMore") == "showMore";
    std::string page = request.parameter("page");
    if (page == "Tournament") {
        const Entry* tournament = find(tournaments, request.parameter("tournamentId"));
        if (!tournament) {
            return notFound(showMore);
        }
        return Response::withBody(
            document(tournament->name, "/fotball/turnering/" + tournament->id,
                     favouriteLink("tournamentId=" + tournament->id, "Tournament", tournament->name) +
                         children(teams, tournament->id, "Team", "teamId"),
                     showMore),
            htmlType);
    }
    if (page == "Team") {
        const Entry* team = find(teams, request.parameter("teamId"));
        if (!team) {
            return notFound(showMore);
        }
        // Besides its players, a team page links back to itself with a progId for its latest
        // match.
        return Response::withBody(
            document(team->name, "/fotball/lag/" + team->id,
                     favouriteLink("teamId=" + team->id, "Team", team->name) +
                         children(players, team->id, "Player", "playerId") + "<ul>\n" +
                         link("page=Team&teamId=" + team->id + "&progId=100001", "Se siste kamp") + "</ul>\n",
                     showMore),
            htmlType);
    }
    if (page == "Player") {
        const Entry* player = find(players, request.parameter("playerId"));
        if (!player) {
            return notFound(showMore);
        }
        // A player page links to its team through the row's parent id.
        return Response::withBody(document(player->name, "/fotball/spiller/" + player->id,
                                           favouriteLink("playerId=" + player->id, "Player", player->name) + "<ul>\n" +
                                               link("page=Team&teamId=" + player->parent, "Laget") + "</ul>\n",
                                           showMore),
                                  htmlType);
    }
    // A missing, unknown or "default" page value all lead to the start page.
    return Response::withBody(document("Fotballstatistikk", "/fotball",
                                       children(tournaments, "", "Tournament", "tournamentId") + "<ul>\n" +
                                           link("page=default&liveProgId=82018", "Direkte: Vela Nyheter") + "</ul>\n",
                                       showMore),
                              htmlType);
}

}  // namespace newsroom
