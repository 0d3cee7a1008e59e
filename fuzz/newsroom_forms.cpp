// Form fields as the newsroom reads them from a query or a form body, and
// the same text as the OAuth verifier takes it apart for a signature.
#include "FuzzInput.h"
#include "newsroom/src/FormFields.h"
#include "newsroom/src/OAuthVerifier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf(data, size);
    std::multimap<std::string, std::string> fields;
    newsroom::FormFields::add(text, fields);
    newsroom::FormFields::decoded(text);
    newsroom::OAuthVerifier::pairs(text);
    std::string decoded = newsroom::OAuthVerifier::decode(text);
    newsroom::OAuthVerifier::decode(text, false);
    // What OAuth encodes it decodes back to itself.
    if (newsroom::OAuthVerifier::decode(newsroom::OAuthVerifier::encode(decoded), false) != decoded) {
        __builtin_trap();
    }
    return 0;
}
