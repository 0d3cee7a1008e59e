#pragma once

#include <string>

// The tab a push notification opens, by its destination code (the payload's
// "d"), as the table of tabs (VelaTabTable) gives them: "a" News, "s"
// Programs, "b" Blog, "v" Video, "fa" More Apps, "nkl" Live; anything else,
// or no code, opens News.
class PushDestination {
public:
    static std::string navigationControllerTitleForDestination(const std::string& code);
};
