#pragma once

#include <memory>
#include <string>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The football statistics site the application shows in its statistics tab:
// a start page with tournaments, tournament pages with their teams, team
// pages with their players, and player pages, chosen by the query's "page"
// ("Tournament", "Team", "Player"; the start page otherwise) and the
// identifying pair (tournamentId, teamId, playerId). Each page offers itself
// as a favourite (a link with "fav=true" and the URL-encoded "favText"),
// links programmes to play ("progId", "liveProgId"), and, when the query
// carries "showMore=showMore", a link back to the More list ("/showMore").
//
// The site is licensed to the application only: a request whose
// "User-Agent" is not the application's gets 403.
class StatsSiteService {
public:
    static constexpr const char* defaultHost = "fotball.stats.test";
    static constexpr const char* applicationUserAgent = "VelaMorvik/1.0 (iPhone)";

    static void installIn(Newsroom& newsroom);
    static Response answer(const Request& request);
};

}  // namespace newsroom
