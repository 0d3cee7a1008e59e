// What the social services answer: the graph service's JSON (read into
// values and written back), its error answers, and the form-encoded token
// answers and addresses of the OAuth dance.
#include "FuzzInput.h"
#include "social/FBRequest.h"
#include "social/FacebookJSON.h"
#include "social/FormEncoding.h"
#include "social/OAuthSignature.h"
#include "social/OAuthToken.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::string_view text = fuzz::textOf(data, size);
    std::string body(text);

    if (auto value = FacebookJSON::read(text)) {
        std::string written = FacebookJSON::write(*value);
        FacebookJSON::parameterText(*value);
        // What was written is JSON again.
        if (!FacebookJSON::read(written)) {
            __builtin_trap();
        }
    }
    std::optional<platform::Value> result;
    FBRequest::errorInAnswer(200, body, result);
    FBRequest::errorInAnswer(400, body, result);

    OAuthToken::fromHTTPResponseBody(text);
    auto pairs = FormEncoding::decode(text);
    FormEncoding::encode(pairs);
    FormEncoding::percentDecode(text);
    OAuthSignature::normalizedParameters(pairs);
    OAuthSignature::baseStringURI(text);
    OAuthSignature::queryParameters(text);
    return 0;
}
