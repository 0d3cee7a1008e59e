#pragma once

#include <string>

// A feed of `items` items in the shape of the newsroom's article feeds:
// entities, Norwegian letters, a CDATA description in every sixth item, an
// enclosure and a prefixed element per item.
std::string benchFeed(int items);

// Where the newsroom serves it, and the list's title when it is stored.
inline const char* const benchFeedHost = "m.vela.test";
std::string benchFeedPath(int items);
std::string benchListTitle(int items);
