/*
 * Looks up a request's decoded parameters and multipart parts by name, and gives a part's size and
 * content whether the content is held in memory or written to a spooled file.
 */
#include "newsroom/src/Request.h"

#include "newsroom/src/SpooledFile.h"

namespace newsroom {

std::size_t Request::Part::size() const { return file ? file->size() : content.size(); }

std::string Request::Part::bytes() const {
    if (!file) {
        return content;
    }
    // A spooled file that cannot be read yields an empty string, the same as an empty part.
    return file->contents().value_or(std::string());
}

std::string Request::parameter(const std::string& name) const {
    auto found = parameters.find(name);
    return found == parameters.end() ? std::string() : found->second;
}

const Request::Part* Request::part(const std::string& name) const {
    // When several parts share a name, the first one in body order is returned.
    for (const auto& candidate : parts) {
        if (candidate.name == name) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace newsroom
