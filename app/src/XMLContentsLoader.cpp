/*
 * Lets the platform's XML parser fetch a document by address through a synchronous request with a
 * 30-second timeout.
 */
#include "app/src/XMLContentsLoader.h"

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/XMLParser.h"

std::optional<std::string> XMLContentsLoader::load(const std::string& address) {
    platform::URLConnection::Result result = platform::URLConnection::sendSynchronousRequest(
        platform::URLRequest(address, timeoutInterval));
    // An error, a missing response or a status of 400 or above all yield nothing.
    if (result.error || !result.response || result.response->statusCode() >= 400) {
        return std::nullopt;
    }
    return std::string(result.data.begin(), result.data.end());
}

// After this runs, the parser loads every address through load.
void XMLContentsLoader::install() { platform::XMLParser::setContentsLoader(&XMLContentsLoader::load); }
