// The newsroom's authorisation headers: WSSE UsernameToken (the push
// subscription service) and OAuth 1.0a (the social services), read and
// checked as the services check them.
#include "FuzzInput.h"
#include "newsroom/src/OAuthVerifier.h"
#include "newsroom/src/WSSEAuthenticator.h"

namespace {

// 2013-05-01T14:00:00Z
constexpr double now = 1367416800;

void checkWSSE(const std::string& header) {
    newsroom::WSSEAuthenticator::parseHeader(header);
    newsroom::WSSEAuthenticator::createdDate(header);
    newsroom::WSSEAuthenticator authenticator(std::map<std::string, std::string>{{"aaaa", "secret"}});
    authenticator.check(header, platform::Date(now));
}

void checkOAuth(const std::vector<std::string>& parts) {
    newsroom::OAuthVerifier::authorizationParameters(parts[0]);
    newsroom::Request request;
    request.method = "POST";
    request.host = "api.twitter.test";
    request.path = "/1/statuses/update.json";
    request.headers.set("Authorization", parts[0]);
    if (parts.size() > 1) {
        request.query = parts[1];
    }
    if (parts.size() > 2) {
        request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = parts[2];
    }
    newsroom::OAuthVerifier verifier;
    verifier.addConsumer("consumer", "consumer-secret");
    auto lookup = [](const std::string&, const std::string& token) -> std::optional<std::string> {
        return token == "token" ? std::optional<std::string>("token-secret") : std::nullopt;
    };
    verifier.verify(request, lookup, static_cast<long long>(now));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::string_view text = fuzz::textOf(data, size);
    checkWSSE(std::string(text));
    // The Authorization field, then the query and a form body, NUL apart.
    checkOAuth(fuzz::pieces(text, 3));
    return 0;
}
