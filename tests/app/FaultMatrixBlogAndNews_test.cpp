// What the Blog and News screens fetch beside their documents, and the
// Weather tab, in the fault matrix (FaultMatrix.h tells how it works).

#include "FaultMatrix.h"

#include <sstream>

namespace {

// The News tab's strip of category buttons above its page.
std::string stripShown(const std::string& shown) {
    // Counts only lines that start with `button "` at column 0. substr(10) drops the "no alert; "
    // of pageShown, so four buttons over the front page give "no alert; 4 category buttons, the
    // page \"Vela Nyheter\"".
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
// Opens Weather before News, so the home stores the weather page as well as the News front page
// and its strip.
const std::string stockNews = "tab Weather; tab News";
// Opens the article once, so its page is stored before the visit.
const std::string stockNewsArticle = "tab News; link Flere tar bussen til Morvik; back";
// Opens Sport and returns to Headlines, so the Sport page is stored but the next launch does not
// start on it.
const std::string stockNewsCategory = "tab News; tap Sport; tap Headlines";

// The strip and the page under it, the stored copy or the could-not-load page told apart.
std::string newsStripAndPageShown(const std::string& shown) {
    // Keeps the strip's "no alert; N category buttons, " up to and including the first ", ", then
    // adds webPageShown without its "no alert; ". For example, "no alert; 4 category buttons, the
    // stored copy of \"Sport\", with the notice".
    return stripShown(shown).substr(0, stripShown(shown).find(", ") + 2) + webPageShown(shown).substr(10);
}

}  // namespace

class BlogThumbnailFaults : public FaultMatrixTest {};

// The Kultur list was never opened: its thumbnails come from the server now.
TEST_F(BlogThumbnailFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // The outcomes follow serverFaults' order: down, held, 500, cut-off, garbage,
    // no-last-modified, redirect loop. Only the sixth, a server that seems healthy, stores the
    // list's five pictures.
    ScreenUnderTest thumbnails{"Blog thumbnails of an article list",
                               "static.vela.test/blogg/*",
                               stockBlogLists,
                               "tab Blog; row 1 1; dump",
                               listShown,
                               {}};
    // The visit's new pictures are counted in this folder, so the outcome also tells whether any
    // fault stored a picture.
    thumbnails.filesFolder = "articles_Kultur";
    const std::string noPictures = "no alert; 5 rows listed; 0 new files in articles_Kultur";
    thumbnails.expected = {noPictures, noPictures, noPictures,
                           noPictures, noPictures, "no alert; 5 rows listed; 5 new files in articles_Kultur",
                           noPictures};
    checkScreen(alsoUnder(thumbnails, noPictures, noPictures));
}

class NewsCategoryStripFaults : public FaultMatrixTest {};

TEST_F(NewsCategoryStripFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string noStrip = "no alert; 0 category buttons, the page \"Vela Nyheter\"";
    // Garbage, the fifth fault, and wrong-kind each leave one button; only no-last-modified gives
    // the full strip of four.
    checkScreen(
        alsoUnder({"News category strip",
                   "publish.vela.test/*",
                   stockNews,
                   "dump",
                   stripShown,
                   {noStrip, noStrip, noStrip, noStrip, "no alert; 1 category buttons, the page \"Vela Nyheter\"",
                    "no alert; 4 category buttons, the page \"Vela Nyheter\"", noStrip}},
                  "no alert; 1 category buttons, the page \"Vela Nyheter\"", noStrip));
}

class NewsArticleFaults : public FaultMatrixTest {};

// The article was never opened: nothing of it is stored.
TEST_F(NewsArticleFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // The title holds a no-break space before its '|'; cell escapes the '|' when the row is
    // written.
    checkScreen(alsoUnder({"News article page",
                           "m.vela.test/nyheter/*",
                           stockNews,
                           "link Flere tar bussen til Morvik; dump",
                           webPageShown,
                           {couldNotLoad, couldNotLoad, couldNotLoad, couldNotLoad, couldNotLoad,
                            "no alert; the page \"Flere tar bussen til Morvik\u00a0| Vela Nyheter\"", couldNotLoad}},
                          couldNotLoad, couldNotLoad));
}

class NewsArticleReadBeforeFaults : public FaultMatrixTest {};

TEST_F(NewsArticleReadBeforeFaults, ShowTheStoredCopy) {
    const std::string title = "Flere tar bussen til Morvik\u00a0| Vela Nyheter";
    const std::string stored = storedCopyOf(title);
    // Every fault but no-last-modified shows the stored copy with its notice, since
    // stockNewsArticle stored the page.
    checkScreen(alsoUnder({"News article page, read before",
                           "m.vela.test/nyheter/*",
                           stockNewsArticle,
                           "link Flere tar bussen til Morvik; dump",
                           webPageShown,
                           {stored, stored, stored, stored, stored, "no alert; the page \"" + title + "\"", stored}},
                          stored, stored));
}

class NewsCategoryPageFaults : public FaultMatrixTest {};

// The Sport page was never opened: nothing of it is stored.
TEST_F(NewsCategoryPageFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // couldNotLoad.substr(10) drops its "no alert; ", so the strip's count comes first, as
    // newsStripAndPageShown writes it.
    const std::string notLoaded = "no alert; 4 category buttons, " + couldNotLoad.substr(10);
    checkScreen(alsoUnder({"News category page",
                           "m.vela.test/sport*",
                           stockNews,
                           "tap Sport; dump",
                           newsStripAndPageShown,
                           {notLoaded, notLoaded, notLoaded, notLoaded, notLoaded,
                            "no alert; 4 category buttons, the page \"Sport\"", notLoaded}},
                          notLoaded, notLoaded));
}

class NewsCategoryPageReadBeforeFaults : public FaultMatrixTest {};

TEST_F(NewsCategoryPageReadBeforeFaults, ShowTheStoredCopy) {
    // As above, with the stored copy of Sport that stockNewsCategory left.
    const std::string stored = "no alert; 4 category buttons, " + storedCopyOf("Sport").substr(10);
    checkScreen(alsoUnder(
        {"News category page, read before",
         "m.vela.test/sport*",
         stockNewsCategory,
         "tap Sport; dump",
         newsStripAndPageShown,
         {stored, stored, stored, stored, stored, "no alert; 4 category buttons, the page \"Sport\"", stored}},
        stored, stored));
}

class WeatherTabFaults : public FaultMatrixTest {};

TEST_F(WeatherTabFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string stored = storedCopyOf("Været");
    // stockNews opened the Weather tab, so every fault but no-last-modified shows that stored
    // copy.
    checkScreen(alsoUnder({"Weather tab",
                           "weather.vela.test/mobil*",
                           stockNews,
                           "tab Weather; dump",
                           webPageShown,
                           {stored, stored, stored, stored, stored, "no alert; the page \"Været\"", stored}},
                          stored, stored));
}
