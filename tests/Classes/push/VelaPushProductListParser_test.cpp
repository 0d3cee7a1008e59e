/*
 * Tests VelaPushProductListParser by handing it whole documents as bytes and recording what it
 * passes to a receiver through a VelaPushProductListAction. Each table case reduces the list to a
 * one-line summary and compares it with the expected text, and also requires exactly one callback.
 * The WholeDocumentsOnly reading mode is checked to call back only for a complete productlist
 * document. The product and subscription records are tested for equality, descriptions, active
 * subscriptions and expiry against a fixed clock.
 */
#include "Classes/push/VelaPushProductListParser.h"

#include <gtest/gtest.h>

#include "platform/foundation/Log.h"

using namespace platform;

namespace {

// Counts callbacks as well as keeping the last list, so a test can tell no call apart from a call
// that carried nothing.
class ParsedListReceiver {
public:
    int calls = 0;
    VelaPushProductList products;
    void didReceiveProductList(const VelaPushProductList& received) {
        ++calls;
        products = received;
    }
};

// Products written as "id:name[subscriptionId:name,...]" for easy comparison.
std::string summary(const VelaPushProductList& products) {
    // A list holding no value prints "none", while a list that is present but empty prints an
    // empty string; the "document without products" case depends on that difference.
    if (!products) {
        return "none";
    }
    std::string text;
    for (const auto& product : *products) {
        // Products are joined by single spaces. The first has no leading space because text is
        // still empty when it is written.
        text += (text.empty() ? "" : " ") + std::to_string(product.productId) + ":" + product.name + "[";
        for (std::size_t index = 0; index < product.subscriptions.size(); ++index) {
            const auto& subscription = product.subscriptions[index];
            text += (index ? "," : "") + std::to_string(subscription.subscriptionId) + ":" + subscription.name;
            // A subscription whose productId differs from its product's id gets "(pid N)"
            // appended, so any mismatch shows in the summary. No expected string contains it, so
            // every parsed subscription must carry its enclosing product's id.
            if (subscription.productId != product.productId) {
                text += "(pid " + std::to_string(subscription.productId) + ")";
            }
        }
        text += "]";
    }
    return text;
}

struct Parsed {
    int calls;
    VelaPushProductList products;
};

// Runs one document through a fresh parser and receiver, holding a LogCapture for the whole parse,
// and returns the call count together with the last list received.
Parsed parse(const std::string& document) {
    LogCapture quiet;
    auto receiver = std::make_shared<ParsedListReceiver>();
    auto parser = std::make_shared<VelaPushProductListParser>(
        VelaPushProductListAction(receiver, &ParsedListReceiver::didReceiveProductList));
    // The whole document goes in through a single parseData call. In the default reading mode the
    // tests expect one callback even for empty or broken input.
    parser->parseData(Data(document.begin(), document.end()));
    return {receiver->calls, receiver->products};
}

struct Case {
    const char* what;
    const char* document;
    const char* expected;
};

// Ids take their leading digits and fall back to 0 when no digit leads ("12b" gives 12, "abc"
// gives 0). Subscriptions count only inside a product. When a document breaks off or an element is
// left open, products finished before that point are kept and the unfinished one is dropped.
const Case cases[] = {
    {"products and their subscriptions",
     R"(<?xml version="1.0"?><productlist><product id="1" name="Nyheter"><subscription id="101" name="Siste nytt"/>)"
     R"(<subscription id="102" name="Store"/></product><product id="2" name="Sport"></product></productlist>)",
     "1:Nyheter[101:Siste nytt,102:Store] 2:Sport[]"},
    {"any root element and unknown elements are ignored",
     R"(<answer><meta>x</meta><product id="7" name="A"><note/><subscription id="70" name="B"><x/></subscription>)"
     R"(</product></answer>)",
     "7:A[70:B]"},
    {"a product without an id gets 0", R"(<l><product name="Nameless"/></l>)", "0:Nameless[]"},
    {"a non-numeric id reads 0", R"(<l><product id="abc" name="A"><subscription id="x1" name="S"/></product></l>)",
     "0:A[0:S]"},
    {"an id followed by other text keeps its digits", R"(<l><product id="12b" name="A"/></l>)", "12:A[]"},
    {"a subscription outside any product is dropped",
     R"(<l><subscription id="5" name="Stray"/><product id="1" name="A"><subscription id="6" name="Own"/></product>)"
     R"(<subscription id="7" name="After"/></l>)",
     "1:A[6:Own]"},
    {"entities in names are decoded", R"(<l><product id="1" name="Sport &amp; spill"/></l>)", "1:Sport & spill[]"},
    {"a document that breaks off keeps the products read before",
     R"(<l><product id="1" name="A"><subscription id="11" name="S"/></product><product id="2" name="B"><subscr)",
     "1:A[11:S]"},
    {"a malformed element ends the reading there", R"(<l><product id="1" name="A"/><product id="2" name="B"></l>)",
     "1:A[]"},
    {"an empty answer never starts a document", "", "none"},
    {"a document without products", R"(<productlist/>)", ""},
};

TEST(VelaPushProductListParserTest, ReadsProductListDocuments) {
    for (const Case& c : cases) {
        Parsed parsed = parse(c.document);
        EXPECT_EQ(parsed.calls, 1) << c.what;
        EXPECT_EQ(summary(parsed.products), c.expected) << c.what;
    }
}

// The inputs are plain text, HTML with no product elements, and binary bytes; either no list or an
// empty one passes.
TEST(VelaPushProductListParserTest, AnErrorPageGivesNoProducts) {
    for (const char* page :
         {"Internal Server Error", "<html><body><p>Not found<br></body></html>", "\x89PNG\r\n\x1a\n\x00\x01"}) {
        Parsed parsed = parse(page);
        EXPECT_EQ(parsed.calls, 1) << page;
        EXPECT_TRUE(!parsed.products || parsed.products->empty()) << page;
    }
}

// In WholeDocumentsOnly mode a callback needs a complete document whose root is productlist; a
// bare <productlist/> is enough. Another root around products, a list that breaks off, non-XML
// text or zero bytes give no call at all.
TEST(VelaPushProductListParserTest, ReadingWholeDocumentsOnlyAnswersOnlyAWholeDocument) {
    struct Case {
        const char* what;
        const char* document;
        int calls;
    } cases[] = {
        {"a whole list",
         R"(<productlist><product id="1" name="A"><subscription id="11" name="S"/></product></productlist>)", 1},
        {"a list without products", "<productlist/>", 1},
        {"a whole document of another kind", R"(<rss version="2.0"><channel><title>Klipp</title></channel></rss>)", 0},
        {"another root around products", R"(<l><product id="1" name="A"/></l>)", 0},
        {"a list that breaks off", R"(<productlist><product id="1" name="A"/><product id="2" name="B"><subscr)", 0},
        {"an error page", "Internal Server Error", 0},
        {"no bytes at all", "", 0},
    };
    for (const Case& c : cases) {
        LogCapture quiet;
        auto receiver = std::make_shared<ParsedListReceiver>();
        auto parser = std::make_shared<VelaPushProductListParser>(
            VelaPushProductListAction(receiver, &ParsedListReceiver::didReceiveProductList),
            VelaPushProductListParser::Reading::WholeDocumentsOnly);
        std::string document = c.document;
        parser->parseData(Data(document.begin(), document.end()));
        EXPECT_EQ(receiver->calls, c.calls) << c.what;
    }
}

// An expiry is read only with exactly three fractional digits and a numeric offset. A value
// without a fraction, with unreadable text, or with a fraction over 200 digits long leaves expires
// empty, but the product itself is still listed.
TEST(VelaPushProductListParserTest, ExpiryIsReadWithMillisecondsAndOffset) {
    Parsed parsed = parse(R"(<l><product id="1" name="A" expires="2013-05-01T12:00:00.000+0200"/>)"
                          R"(<product id="2" name="B"/><product id="3" name="C" expires="next week"/>)"
                          R"(<product id="4" name="D" expires="2013-05-01T12:00:00+0200"/>)"
                          R"(<product id="5" name="E" expires="2013-05-01T12:00:00.00)" +
                          std::string(200, '2') + R"(0+0200"/></l>)");
    ASSERT_EQ(summary(parsed.products), "1:A[] 2:B[] 3:C[] 4:D[] 5:E[]");
    ASSERT_TRUE(parsed.products->at(0).expires.has_value());
    // A time at +0200 lies two hours before the same clock time in UTC: 1367402400 is 7200 seconds
    // less than the 1367409600 that the expiry test below uses as noon UTC.
    EXPECT_EQ(parsed.products->at(0).expires->timeIntervalSince1970(), 1367402400);  // 10:00 UTC
    EXPECT_FALSE(parsed.products->at(1).expires.has_value()) << "no expires attribute";
    EXPECT_FALSE(parsed.products->at(2).expires.has_value()) << "unreadable";
    EXPECT_FALSE(parsed.products->at(3).expires.has_value()) << "without milliseconds";
    EXPECT_FALSE(parsed.products->at(4).expires.has_value()) << "a fraction no clock writes";
}

// A default-constructed action has no target, so parsing must complete without calling anyone.
TEST(VelaPushProductListParserTest, NobodyIsCalledWithoutATarget) {
    auto parser = std::make_shared<VelaPushProductListParser>(VelaPushProductListAction());
    std::string document = R"(<l><product id="1" name="A"/></l>)";
    parser->parseData(Data(document.begin(), document.end()));  // must simply not crash

    auto receiver = std::make_shared<ParsedListReceiver>();
    VelaPushProductListAction action(receiver, &ParsedListReceiver::didReceiveProductList);
    // The action does not keep its target alive. After the last shared_ptr is reset, isSet still
    // reports true, but send returns false because nobody is left to receive.
    receiver.reset();
    EXPECT_TRUE(action.isSet());
    EXPECT_FALSE(action.send(std::vector<VelaPushProduct>{}));
}

// Equality ignores name and isActive. Products compare by id only; subscriptions compare by
// productId and subscriptionId, so the same subscription id under another product is a different
// record.
TEST(VelaPushRecordsTest, EqualityAndDescriptions) {
    VelaPushProduct sport(2, "Sport");
    VelaPushProduct renamed(2, "Idrett");
    renamed.isActive = true;
    EXPECT_EQ(sport, renamed);
    EXPECT_NE(sport, VelaPushProduct(3, "Sport"));
    EXPECT_EQ(sport.description(), "<Product id = 2, name = 'Sport'>");

    VelaPushSubscription football(2, 201, "Fotball");
    VelaPushSubscription same(2, 201, "Football");
    same.isActive = true;
    EXPECT_EQ(football, same);
    EXPECT_NE(football, VelaPushSubscription(3, 201, "Fotball")) << "same id in another product";
    EXPECT_NE(football, VelaPushSubscription(2, 202, "Fotball"));
    EXPECT_EQ(football.description(), "<Subscription id = 201, name = 'Fotball', pid = 2, isActive = 0>");
    EXPECT_EQ(same.description(), "<Subscription id = 201, name = 'Football', pid = 2, isActive = 1>");

    // hasActiveSubscriptions turns true as soon as any one subscription is active.
    EXPECT_FALSE(sport.hasActiveSubscriptions());
    sport.subscriptions = {football, same};
    EXPECT_TRUE(sport.hasActiveSubscriptions());
}

TEST(VelaPushRecordsTest, AProductRunsUntilItsExpiry) {
    const Date now(1367409600);  // 2013-05-01T12:00:00Z
    // The boundary cases show that hasExpiredAt is already true at the exact moment of expiry and
    // false one second before it. A product with no expiry never expires.
    struct Case {
        const char* name;
        std::optional<Date> expires;
        bool running;
    } cases[] = {
        {"ended yesterday", now.addingTimeInterval(-86400), false},
        {"ends this very moment", now, false},
        {"ends in a second", now.addingTimeInterval(1), true},
        {"never ends", std::nullopt, true},
    };
    std::vector<VelaPushProduct> products;
    std::string expected;
    for (const Case& c : cases) {
        // Ids are numbered from 1 by position, so every product is distinct under the id-only
        // equality.
        VelaPushProduct product(static_cast<std::uint32_t>(products.size() + 1), c.name);
        product.expires = c.expires;
        EXPECT_EQ(product.hasExpiredAt(now), !c.running) << c.name;
        products.push_back(product);
        if (c.running) {
            expected += std::string(expected.empty() ? "" : ", ") + c.name;
        }
    }
    std::string running;
    // runningAt keeps the unexpired products in their input order; expected is built in that same
    // order.
    for (const VelaPushProduct& product : VelaPushProduct::runningAt(products, now)) {
        running += std::string(running.empty() ? "" : ", ") + product.name;
    }
    EXPECT_EQ(running, expected) << "in their order";
}

}  // namespace
