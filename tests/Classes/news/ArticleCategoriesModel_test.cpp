// The News tab's category list: the front page first, then the document's
// categories in order; bad documents and failed fetches.

#include "Classes/news/ArticleCategoriesModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "../shared/NewsTestSupport.h"
#include "helpers/GXCache/GXCache.h"

namespace {

using news_test::NewsScreenTest;

// Counts how often the model reports ready data, so the failure test can show that no extra report
// came.
struct Listener : ArticleCategoriesModelDelegate {
    int told = 0;
    void articleCategoriesDataReady() override { ++told; }
};

const std::string documentPath = "/dyn-Vela/do/iphone.xml";

class ArticleCategoriesModelTest : public NewsScreenTest {
protected:
    ArticleCategoriesModelTest() : NewsScreenTest(false) {}

    // Builds a fresh model for each load and settles, so the fetch and the parse have finished
    // before the caller looks.
    std::shared_ptr<ArticleCategoriesModel> load() {
        auto model = std::make_shared<ArticleCategoriesModel>();
        model->setDelegate(listener);
        model->setURLString("http://publish.vela.test/dyn-Vela/do/iphone?item=n&type=a");
        model->getData();
        settle();
        return model;
    }
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ArticleCategoriesModelTest, TheFrontPageComesFirstThenTheCategoriesInDocumentOrder) {
    server->writeDocument(
        "publish.vela.test", documentPath,
        "<?xml version=\"1.0\"?><document_root><categories>"
        "<category><name>Sport</name><url>http://www.vela.test/rss/sport.rss?images=e</url></category>"
        "<category><url>http://api.vela.test/a?images=e&amp;b=1?images=e</url><name>Kultur &amp; underholdning</name></category>"
        "</categories><categories><category><name>Ikke lest</name><url>x</url></category></categories>"
        "</document_root>");
    auto model = load();
    const auto& categories = model->getCategories();
    ASSERT_EQ(categories.size(), 4u) << "every category element under /document_root/categories";
    // The front page entry is put first, ahead of the document's three categories.
    EXPECT_EQ(categories[0], (ArticleCategory{"http://m.vela.test/", "Headlines"}));
    EXPECT_EQ(categories[1], (ArticleCategory{"http://www.vela.test/rss/sport.rss", "Sport"}));
    EXPECT_EQ(categories[2], (ArticleCategory{"http://api.vela.test/a&b=1", "Kultur & underholdning"}));
    EXPECT_EQ(categories[1].description(),
              "<ArticleCategory: URLString = 'http://www.vela.test/rss/sport.rss', title = 'Sport'>");
    EXPECT_EQ(listener->told, 1);
    // The model also keeps nothing in the shared cache under its key.
    EXPECT_FALSE(model->useCache()) << "the list always comes from the network";
    EXPECT_FALSE(GXCache::sharedGXCache() && GXCache::sharedGXCache()->getObjectNamed(model->getCacheKey()));
}

TEST_F(ArticleCategoriesModelTest, ADocumentThatCannotBeReadGivesOnlyTheFrontPage) {
    // An empty body, plain text, an unclosed document and byte junk each fall back to the front
    // page entry alone.
    for (const std::string bad : {"", "not xml at all", "<document_root><categories>", "\x01\x02<<>>"}) {
        server->writeDocument("publish.vela.test", documentPath, bad);
        auto model = load();
        ASSERT_EQ(model->getCategories().size(), 1u) << bad;
        EXPECT_EQ(model->getCategories()[0].title, "Headlines");
    }
}

TEST_F(ArticleCategoriesModelTest, AFailedFetchKeepsTheListAndTellsNobody) {
    server->writeDocument("publish.vela.test", documentPath,
                          "<document_root><categories><category><name>Sport</name><url>u</url></category>"
                          "</categories></document_root>");
    auto model = load();
    ASSERT_EQ(model->getCategories().size(), 2u);
    // Each fault hits every path on the host; the two-entry list from the earlier load stays, and
    // the listener is not told again.
    for (auto fault : {newsroom::Fault::down(), newsroom::Fault::serverError(), newsroom::Fault::cutOff()}) {
        server->newsroom().setFault(newsroom::Route::parse("publish.vela.test/*"), fault);
        model->getData();
        settle();
        EXPECT_EQ(model->getCategories().size(), 2u);
        EXPECT_EQ(listener->told, 1);
        server->newsroom().clearFaults();
    }
}

}  // namespace
