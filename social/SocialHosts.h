#pragma once

#include <string>

// The social networks' host names of this deployment, from the package's
// "hosts.plist": "twitter" (the sign-in pages), "twitterAPI", "facebookMobile"
// (the dialogs) and "facebookGraph".
class SocialHosts {
public:
    static std::string host(const std::string& role);

    static std::string twitter() { return host("twitter"); }
    static std::string twitterAPI() { return host("twitterAPI"); }
    static std::string facebookMobile() { return host("facebookMobile"); }
    static std::string facebookGraph() { return host("facebookGraph"); }
};
