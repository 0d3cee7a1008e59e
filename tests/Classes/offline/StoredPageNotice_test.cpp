// The pages shown in place of one that could not be loaded, in the
// application's words.

#include "Classes/offline/StoredPageNotice.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

namespace {

// 2012-09-04 12:00 UTC: 14:00 in Oslo.
constexpr std::int64_t noon = 1'346'760'000;

// Each test sets the language it reads. The fixture fixes Oslo time and a temporary documents
// home.
class StoredPageNoticeTest : public ::testing::Test {
protected:
    // Oslo time makes the noon UTC stamp print as 14:00.
    void SetUp() override { platform::TimeZone::setDefault("Europe/Oslo"); }

    std::string folder(int pageId) const {
        return "file://" + home.documentsDirectory() + "/" + std::to_string(pageId) + "/";
    }

    TemporaryHome home;
    TestEnvironment environment;
};

}  // namespace

// For page 7, relative src and href values starting "7/" in link, script and img, quoted either
// way, become files in folder 7. "/nyheter/77/", the link text "77/" and the absolute "17/"
// picture stay as they are. The notice goes on its own line right after the upper-case BODY
// opening tag.
TEST_F(StoredPageNoticeTest, TheStoredCopyReadsItsFilesAndSaysFromWhenInTheReadersLanguage) {
    const std::string stored =
        "<html><head><link rel=\"stylesheet\" href=\"7/site.css\"><script src='7/artikler.js'></script></head>"
        "<BODY class=\"forside\"><img src=\"7/124100_122x90.jpg\"><a href=\"/nyheter/77/side.html\">77/</a>"
        "<img src=\"http://static.vela.test/17/a.jpg\"></BODY></html>";
    // Fields: the address, the page id, the stored HTML and the time stored, in seconds.
    StoredPage page{"http://m.vela.test/nyheter?wf=iphoneApp", 7, stored, noon};
    struct Case {
        const char* language;
        StoredPageNotice::Emphasis emphasis;
        std::string notice;
    } cases[] = {
        {"en", StoredPageNotice::Emphasis::notice,
         "<p class=\"vela-stored-copy\">Stored copy from 04.09.2012, 14:00. The page could not be loaded.</p>"},
        {"nb", StoredPageNotice::Emphasis::notice,
         "<p class=\"vela-stored-copy\">Lagret kopi fra 04.09.2012, 14:00. Siden kunne ikke lastes.</p>"},
        {"en", StoredPageNotice::Emphasis::headline,
         "<h1 class=\"vela-stored-copy\">Stored at 04.09.2012, 14:00: the statistics may have changed since.</h1>"},
        {"nb", StoredPageNotice::Emphasis::headline,
         "<h1 class=\"vela-stored-copy\">Lagret 04.09.2012, 14:00: statistikken kan ha endret seg siden.</h1>"},
    };
    // The language is set per case; both languages print the date as 04.09.2012, 14:00.
    for (const Case& c : cases) {
        platform::Localization::setLanguage(c.language);
        EXPECT_EQ(StoredPageNotice::storedCopy(page, c.emphasis),
                  "<html><head><link rel=\"stylesheet\" href=\"" + folder(7) + "site.css\"><script src='" + folder(7) +
                      "artikler.js'></script></head><BODY class=\"forside\">\n" + c.notice + "\n<img src=\"" +
                      folder(7) +
                      "124100_122x90.jpg\"><a href=\"/nyheter/77/side.html\">77/</a>"
                      "<img src=\"http://static.vela.test/17/a.jpg\"></BODY></html>")
            << c.language;
    }
}

TEST_F(StoredPageNoticeTest, APageWithoutABodyGetsTheNoticeFirst) {
    platform::Localization::setLanguage("en");
    // Without a body tag, the notice comes first, followed by a newline and the stored HTML.
    StoredPage page{"http://weather.vela.test/mobil/", 3, "<p>Sol</p>", noon};
    EXPECT_EQ(StoredPageNotice::storedCopy(page, StoredPageNotice::Emphasis::notice),
              "<p class=\"vela-stored-copy\">Stored copy from 04.09.2012, 14:00. The page could not be loaded.</p>\n"
              "<p>Sol</p>");
}

TEST_F(StoredPageNoticeTest, ThePageThatCouldNotBeLoadedTriesTheAddressAgain) {
    platform::Localization::setLanguage("nb");
    // The address holds quotes and an ampersand, which the retry link must carry escaped as &quot;
    // and &amp;.
    std::string page = StoredPageNotice::couldNotLoad("http://m.vela.test/sok?q=\"fisk\"&side=2");
    EXPECT_NE(page.find("<title>Siden kunne ikke lastes</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>Sjekk forbindelsen og prøv igjen.</p>"), std::string::npos) << page;
    EXPECT_NE(page.find("<a href=\"http://m.vela.test/sok?q=&quot;fisk&quot;&amp;side=2\">Prøv igjen</a>"),
              std::string::npos)
        << page;
}
