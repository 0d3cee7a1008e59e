// The property lists that ship with the application carry every key the
// application reads, and every address in them names a deployment host.

#include <gtest/gtest.h>

#include <set>

#include "helpers/GXURLBuilder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace {

// Reads the named property list from the main bundle's resources as a Value.
Value packaged(const std::string& name) {
    return PropertyList::dictionaryWithContentsOfFile(Bundle::mainBundle()->pathForResource(name, "plist"));
}

// This returns the absent keys in the order asked, so comparing with an empty vector prints
// exactly the missing keys when it fails.
std::vector<std::string> missingKeys(const Value& dictionary, const std::vector<std::string>& keys) {
    std::vector<std::string> missing;
    for (const auto& key : keys) {
        if (!dictionary.has(key)) {
            missing.push_back(key);
        }
    }
    return missing;
}

void collectAddresses(const Value& value, std::vector<std::string>& addresses) {
    if (value.isString() && value.stringRef().rfind("http://", 0) == 0) {
        addresses.push_back(value.stringRef());
    }
    for (const auto& item : value.arrayRef()) {
        collectAddresses(item, addresses);
    }
    for (const auto& [key, item] : value.dictionaryRef()) {
        collectAddresses(item, addresses);
    }
}

// For example, "navBar" gives navBarRed, navBarGreen and navBarBlue.
const std::vector<std::string> colourKeys(const std::string& prefix) {
    return {prefix + "Red", prefix + "Green", prefix + "Blue"};
}

// The left list is taken by value and extended, so key lists can be chained with + in the tables
// below.
std::vector<std::string> operator+(std::vector<std::string> left, const std::vector<std::string>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

}  // namespace

TEST(ApplicationPackageTest, TheApplicationPlistHasEveryKey) {
    Value defines = packaged("velamorvik");
    ASSERT_TRUE(defines.isDictionary());
    // These are the top-level keys of the application's own property list, including both colour
    // triples.
    EXPECT_EQ(missingKeys(defines, std::vector<std::string>{"googleAnalyticsId", "navBarAlpha", "articles", "blog",
                                                            "video", "onDemand", "moreApps", "about", "weather",
                                                            "header", "tipUs", "feedbackEmail", "stats"} +
                                       colourKeys("navBar") + colourKeys("highlight")),
              std::vector<std::string>{});
    struct Tab {
        const char* name;
        std::vector<std::string> keys;
    } tabs[] = {
        {"articles", {"moduleTitle", "shortURL"}},
        {"blog", std::vector<std::string>{"moduleTitle", "rootXMLURL", "requestTimeout", "cacheMaxImagesRoot",
                                          "categorylistHeader", "listTemplate", "URLRewriteRules", "iPhoneParameter",
                                          "templateName", "shortURL"} +
                     colourKeys("highlight")},
        {"video", std::vector<std::string>{"moduleTitle", "rootXMLURL", "requestTimeout", "shortURL",
                                           "rememberActiveTab", "shareType"} +
                      colourKeys("highlight")},
        {"onDemand", std::vector<std::string>{"moduleTitle", "rootXMLURL", "requestTimeout", "shortURL",
                                              "rememberActiveTab", "shareType", "categorylistIconStyleWide"} +
                         colourKeys("highlight")},
        {"moreApps", std::vector<std::string>{"moduleTitle", "rootXMLURL", "requestTimeout"} + colourKeys("highlight")},
        {"about", {"rootURL"}},
        {"weather", {"rootURL"}},
        {"header", {"showWeather", "weatherXMLURL", "weatherWapURL"}},
        {"tipUs", {"sendURL", "app"}},
        {"feedbackEmail", {"subject", "footer", "email"}},
        // The statistics screens' bars take the navigation bar's colour from here.
        {"stats", std::vector<std::string>{"url", "baseURL", "userAgent", "navBarAlpha"} + colourKeys("navBar")},
    };
    // Each tab entry must be a dictionary before its keys are checked; the ASSERT stops the test
    // rather than indexing into something else.
    for (const auto& tab : tabs) {
        ASSERT_TRUE(defines[tab.name].isDictionary()) << tab.name;
        EXPECT_EQ(missingKeys(defines[tab.name], tab.keys), std::vector<std::string>{}) << tab.name;
    }
    // Every rewrite rule under the blog needs both search and replace. If the list is empty,
    // nothing is checked.
    for (const auto& rule : defines["blog"]["URLRewriteRules"].arrayRef()) {
        EXPECT_EQ(missingKeys(rule, {"search", "replace"}), std::vector<std::string>{});
    }
}

TEST(ApplicationPackageTest, TheOtherPropertyListsHaveEveryKey) {
    struct File {
        const char* name;
        std::vector<std::string> keys;
    } files[] = {
        {"defines", {"useCache", "header", "frame"}},
        {"cache",
         {"databaseName", "maxAgePages", "maximumPages", "maxAgeObjects", "maximumImages", "maxAgeImages",
          "placeholderImageName", "pagesURL", "useDatabase"}},
        {"articleModule", {"rootObjectMaxAge", "nodeObjectMaxAge"}},
        {"videoModule", {"rootObjectMaxAge", "nodeObjectMaxAge", "cacheMaxImagesRoot", "imagePostfix"}},
        {"onDemandModule", {"rootObjectMaxAge", "cacheMaxImagesRoot", "imagePostfix"}},
        {"sharing", std::vector<std::string>{"facebookAPID", "twitterConsumerKey", "twitterConsumerSecret",
                                             "toolbarAlpha", "navbarAlpha"} +
                        colourKeys("toolbar") + colourKeys("navbar")},
        {"favourites", {"databaseName"}},
    };
    // Each file must load as a dictionary and hold its listed top-level keys.
    for (const auto& file : files) {
        Value contents = packaged(file.name);
        ASSERT_TRUE(contents.isDictionary()) << file.name;
        EXPECT_EQ(missingKeys(contents, file.keys), std::vector<std::string>{}) << file.name;
    }
    Value defines = packaged("defines");
    // The header and frame entries of defines are dictionaries with keys of their own.
    EXPECT_EQ(missingKeys(defines["header"], {"showHeader", "headerHeight"}), std::vector<std::string>{});
    EXPECT_EQ(missingKeys(defines["frame"], {"width", "height"}), std::vector<std::string>{});
    // The image name from the cache list must resolve to a resource in the package. It is looked
    // up with an empty type.
    EXPECT_FALSE(Bundle::mainBundle()->pathForResource(packaged("cache")["placeholderImageName"].string(), "").empty())
        << "the placeholder picture ships with the package";
}

TEST(ApplicationPackageTest, EveryAddressNamesADeploymentHost) {
    std::set<std::string> hosts;
    Value hostsByRole = packaged("hosts");
    for (const auto& [role, host] : hostsByRole.dictionaryRef()) {
        // A host must end in ".test" and be longer than those 5 characters, so ".test" alone fails
        // while "a.test" passes.
        EXPECT_TRUE(host.stringRef().size() > 5 && host.stringRef().substr(host.stringRef().size() - 5) == ".test")
            << role << " " << host.stringRef();
        hosts.insert(host.stringRef());
    }
    std::vector<std::string> addresses;
    for (const char* name : {"velamorvik", "cache", "sharing"}) {
        collectAddresses(packaged(name), addresses);
    }
    // Requiring more than 10 addresses keeps an empty or broken walk from passing without checking
    // anything.
    ASSERT_GT(addresses.size(), 10u);
    for (const auto& address : addresses) {
        // Each address's host, as GXURLBuilder parses it, must be one of the hosts read from
        // hosts.plist.
        EXPECT_EQ(hosts.count(GXURLBuilder(address).host()), 1u) << address;
    }
}
