// What the Blog and News screens fetch beside their documents, and the
// Weather tab, in the fault matrix (FaultMatrix.h tells how it works).

#include "FaultMatrix.h"

#include <sstream>

namespace {

// The News tab's strip of category buttons above its page.
std::string stripShown(const std::string& shown) {
    int buttons = 0;
    std::istringstream lines(shown);
    std::string line;
    while (std::getline(lines, line)) {
        buttons += line.rfind("button \"", 0) == 0;
    }
    return "no alert; " + std::to_string(buttons) + " category buttons, " + pageShown(shown).substr(10);
}

// Stores the Blog front page, the Politikk list and a search with their
// thumbnails, and leaves on the News tab.
const std::string stockBlogLists = "tab Blog; row 1 0; back; search grønnes if; back; back; tab News";
const std::string stockNews = "tab Weather; tab News";

}  // namespace

class BlogThumbnailFaults : public FaultMatrixTest {};

// The Kultur list was never opened: its thumbnails come from the server now.
TEST_F(BlogThumbnailFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    ScreenUnderTest thumbnails{"Blog thumbnails of an article list", "static.vela.test/blogg/*", stockBlogLists,
                               "tab Blog; row 1 1; dump", listShown, {}};
    thumbnails.filesFolder = "Kultur";
    const std::string noPictures = "no alert; 5 rows listed; 0 new files in Kultur";
    thumbnails.expected = {noPictures, noPictures, noPictures, noPictures, noPictures,
                           "no alert; 5 rows listed; 5 new files in Kultur", noPictures};
    checkScreen(thumbnails);
}

class NewsCategoryStripFaults : public FaultMatrixTest {};

TEST_F(NewsCategoryStripFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string noStrip = "no alert; 0 category buttons, the page \"Vela Nyheter\"";
    checkScreen({"News category strip", "publish.vela.test/*", stockNews, "dump", stripShown,
                 {noStrip, noStrip, noStrip, noStrip, "no alert; 1 category buttons, the page \"Vela Nyheter\"",
                  "no alert; 4 category buttons, the page \"Vela Nyheter\"", noStrip}});
}

class NewsArticleFaults : public FaultMatrixTest {};

TEST_F(NewsArticleFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string emptyPage = "no alert; an empty page";
    checkScreen({"News article page", "m.vela.test/nyheter/*", stockNews, "link Flere tar bussen til Morvik; dump",
                 pageShown,
                 {emptyPage, emptyPage, emptyPage, emptyPage, emptyPage,
                  "no alert; the page \"Flere tar bussen til Morvik\u00a0| Vela Nyheter\"", emptyPage}});
}

class NewsCategoryPageFaults : public FaultMatrixTest {};

// A load that never got an answer leaves the front page shown; an answer,
// even an error page, replaces it as in any browser.
TEST_F(NewsCategoryPageFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string frontPageKept = "no alert; 4 category buttons, the page \"Vela Nyheter\"";
    const std::string emptyPage = "no alert; 4 category buttons, an empty page";
    checkScreen({"News category page", "m.vela.test/sport*", stockNews, "tap Sport; dump", stripShown,
                 {frontPageKept, frontPageKept, emptyPage, frontPageKept, emptyPage,
                  "no alert; 4 category buttons, the page \"Sport\"", frontPageKept}});
}

class WeatherTabFaults : public FaultMatrixTest {};

TEST_F(WeatherTabFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string emptyPage = "no alert; an empty page";
    checkScreen({"Weather tab", "weather.vela.test/mobil*", stockNews, "tab Weather; dump", pageShown,
                 {emptyPage, emptyPage, emptyPage, emptyPage, emptyPage, "no alert; the page \"Været\"", emptyPage}});
}
