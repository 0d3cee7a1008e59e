#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/HTTPHeaderFields.h"

namespace newsroom {

class SpooledFile;

// A request as the newsroom saw it: in the request log (without the body)
// and as handed to live endpoints.
struct Request {
    struct Part {  // one part of a multipart/form-data body
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;  // empty when the content is in `file`
        // A long part's content, written to a file as it arrived.
        std::shared_ptr<SpooledFile> file;

        std::size_t size() const;
        std::string bytes() const;  // the content, from the file when it is there
    };

    std::string method;
    std::string host;   // from "Host", lower case, without the port
    std::string path;   // decoded, without the query
    std::string query;  // as sent, without "?"
    platform::HTTPHeaderFields headers;
    std::size_t bodySize = 0;
    std::string body;  // empty for a multipart body: its parts hold it
    std::vector<Part> parts;
    std::string partsError;                              // why a multipart body cannot be read; empty when it can
    std::multimap<std::string, std::string> parameters;  // query and form fields, decoded

    std::string target() const { return query.empty() ? path : path + "?" + query; }
    std::string parameter(const std::string& name) const;  // empty when absent
    const Part* part(const std::string& name) const;
};

}  // namespace newsroom
