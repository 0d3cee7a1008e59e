/*
 * Holds a live endpoint's answer. By default it is a 200 plain-text UTF-8 reply with no extra
 * header fields.
 */
#pragma once

#include <string>

#include "platform/foundation/HTTPHeaderFields.h"

namespace newsroom {

// What a live endpoint answers.
struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    platform::HTTPHeaderFields headers;

    // Builds a complete answer in one call; the body and type are moved in.
    static Response withBody(std::string body, std::string contentType, int status = 200) {
        Response response;
        response.status = status;
        response.contentType = std::move(contentType);
        response.body = std::move(body);
        return response;
    }
};

}  // namespace newsroom
