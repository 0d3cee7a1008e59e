/*
 * Checks the parts of OAuth 1.0 signing. `FormEncoding` percent-encodes all but unreserved
 * characters and reads and writes name=value pairs, and `OAuthToken` reads a key and a secret from
 * a response body. `OAuthSignature` builds the base string URI and the sorted parameter list, and
 * `OAuthRequest` joins method, URI and parameters into a base string, signs it with HMAC-SHA1 and
 * builds the signed request.
 */
#include "social/OAuthSignature.h"

#include <gtest/gtest.h>

#include "social/FormEncoding.h"
#include "social/OAuthRequest.h"
#include "social/OAuthToken.h"

namespace {

TEST(FormEncodingTest, OnlyUnreservedCharactersStayAsTheyAre) {
    EXPECT_EQ(FormEncoding::percentEncode("Az09-._~"), "Az09-._~");
    // A space becomes %20, never +, and * and ! are encoded as well.
    EXPECT_EQ(FormEncoding::percentEncode("a b+c&d=e/f*!"), "a%20b%2Bc%26d%3De%2Ff%2A%21");
    EXPECT_EQ(FormEncoding::percentEncode("Været"), "V%C3%A6ret");
}

TEST(FormEncodingTest, PairsRoundTripAndOddPiecesAreRead) {
    FormEncoding::Pairs pairs = {{"status", "Ferja er innstilt & mer"}, {"empty", ""}, {"ø", "1+1=2"}};
    EXPECT_EQ(FormEncoding::decode(FormEncoding::encode(pairs)), pairs);
    // `decode` skips empty pieces, gives a name with no = an empty value, and keeps a broken
    // escape like %2 as it stands.
    EXPECT_EQ(FormEncoding::decode("a=1&&b&c=x%2"), (FormEncoding::Pairs{{"a", "1"}, {"b", ""}, {"c", "x%2"}}));
    // When decoding, + reads as a space, although encoding writes a space as %20.
    EXPECT_EQ(FormEncoding::decode("q=two+words%21"), (FormEncoding::Pairs{{"q", "two words!"}}));
    EXPECT_EQ(FormEncoding::value(FormEncoding::decode("a=1&a=2"), "a"), "1");
}

TEST(OAuthTokenTest, ATokenNeedsItsKeyAndSecret) {
    auto token = OAuthToken::fromHTTPResponseBody("oauth_token=abc&oauth_token_secret=s%2Bt&screen_name=leser");
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, (OAuthToken{"abc", "s+t"}));
    // A body with no oauth_token_secret gives no token, as does a body that is not form pairs;
    // extra fields such as screen_name are ignored.
    EXPECT_FALSE(OAuthToken::fromHTTPResponseBody("oauth_token=abc"));
    EXPECT_FALSE(OAuthToken::fromHTTPResponseBody("<html>Bad gateway</html>"));
}

// Scheme and host are lower-cased, while the path's case and escapes are kept. Port 80 for http
// and 443 for https are dropped but other ports stay, and an empty path becomes /.
TEST(OAuthSignatureTest, BaseStringURIDropsDefaultPortsQueryAndFragment) {
    struct Case {
        const char* URL;
        const char* expected;
    } cases[] = {
        {"HTTP://Example.COM:80/r%20v/X?id=123", "http://example.com/r%20v/X"},
        {"https://www.example.net:8080/?q=1", "https://www.example.net:8080/"},
        {"https://api.twitter.test:443/oauth/request_token#top", "https://api.twitter.test/oauth/request_token"},
        {"http://api.twitter.test", "http://api.twitter.test/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OAuthSignature::baseStringURI(c.URL), c.expected) << c.URL;
    }
}

TEST(OAuthSignatureTest, ParametersAreSortedByEncodedNameThenValue) {
    FormEncoding::Pairs parameters = {{"b5", "=%3D"}, {"a3", "a"}, {"c@", ""},
                                      {"a2", "r b"},  {"c2", ""},  {"a3", "2 q"}};
    // Names and values are encoded before sorting, so %3D becomes %253D and c@ becomes c%40. c%40
    // sorts before c2 because % comes before 2, and the two a3 entries are ordered by value, 2%20q
    // before a.
    EXPECT_EQ(OAuthSignature::normalizedParameters(parameters), "a2=r%20b&a3=2%20q&a3=a&b5=%3D%253D&c%40=&c2=");
}

// The published example of the OAuth 1.0 protocol (photos.example.net).
TEST(OAuthSignatureTest, ThePublishedPhotosExampleSignsAlike) {
    OAuthRequest request("GET", "http://photos.example.net/photos?file=vacation.jpg&size=original",
                         {"dpx95u4j0o4d8s18", "kd24iq12o263ja94"}, OAuthToken{"nnpp935s01sl7vtp", "pfsferu6ol9j7j98"});
    request.setNonce("kllo9940pd9333jh");
    request.setTimestamp("1191242096");
    // The URL's query parameters are merged and sorted with the protocol parameters, while the URI
    // part loses its query.
    EXPECT_EQ(request.baseString(),
              "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpx95u4j0o4d8s18"
              "%26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096"
              "%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal");
    EXPECT_EQ(request.signature(), "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

TEST(OAuthRequestTest, APostCarriesItsParametersInTheBodyAndTheProtocolInTheHeader) {
    OAuthRequest request("POST", "http://api.twitter.test/1/statuses/update.json", {"key", "secret"},
                         OAuthToken{"token", "tokensecret"});
    request.addParameter("status", "Hei på deg!");
    request.setNonce("n1");
    request.setTimestamp("1340000000");
    auto signedRequest = request.signedRequest();
    EXPECT_EQ(signedRequest.HTTPMethod(), "POST");
    EXPECT_EQ(signedRequest.URL(), "http://api.twitter.test/1/statuses/update.json");
    std::string body(signedRequest.HTTPBody().begin(), signedRequest.HTTPBody().end());
    // The body holds only the request's own parameters; the protocol parameters go in the
    // Authorization header.
    EXPECT_EQ(body, "status=Hei%20p%C3%A5%20deg%21");
    EXPECT_EQ(signedRequest.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    std::string header = signedRequest.valueForHTTPHeaderField("Authorization");
    EXPECT_EQ(header.rfind("OAuth oauth_consumer_key=\"key\", oauth_nonce=\"n1\"", 0), 0u) << header;
    EXPECT_NE(header.find("oauth_token=\"token\""), std::string::npos);
    // The signature is percent-encoded inside the header because base64 text can hold +, / and =.
    EXPECT_NE(header.find("oauth_signature=\"" + FormEncoding::percentEncode(request.signature()) + "\""),
              std::string::npos);
    // Body parameters are encoded once as pairs and again as part of the whole base string, so a
    // space shows as %2520.
    EXPECT_NE(request.baseString().find("status%3DHei%2520p%25C3%25A5%2520deg%2521"), std::string::npos)
        << "the body's parameters are signed";
}

TEST(OAuthRequestTest, EveryRequestHasAFreshNonceAndTheSignatureFollowsTheSecrets) {
    OAuthRequest first("POST", "http://api.twitter.test/oauth/request_token", {"key", "secret"});
    OAuthRequest second("POST", "http://api.twitter.test/oauth/request_token", {"key", "secret"});
    auto nonceOf = [](const OAuthRequest& request) {
        return FormEncoding::value(request.protocolParameters(), "oauth_nonce");
    };
    // Each request draws its own 32-character nonce when it is built.
    EXPECT_NE(nonceOf(first), nonceOf(second));
    EXPECT_EQ(nonceOf(first).size(), 32u);

    OAuthRequest withOtherSecret("POST", "http://api.twitter.test/oauth/request_token", {"key", "other"});
    withOtherSecret.setNonce(nonceOf(first));
    withOtherSecret.setTimestamp(FormEncoding::value(first.protocolParameters(), "oauth_timestamp"));
    // With the same nonce and timestamp the base strings match, so the different signature comes
    // only from the consumer secret in the key.
    EXPECT_EQ(withOtherSecret.baseString(), first.baseString());
    EXPECT_NE(withOtherSecret.signature(), first.signature());
}

}  // namespace
