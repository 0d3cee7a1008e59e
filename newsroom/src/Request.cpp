#include "newsroom/src/Request.h"

namespace newsroom {

std::string Request::parameter(const std::string& name) const {
    auto found = parameters.find(name);
    return found == parameters.end() ? std::string() : found->second;
}

const Request::Part* Request::part(const std::string& name) const {
    for (const auto& candidate : parts) {
        if (candidate.name == name) {
            return &candidate;
        }
    }
    return nullptr;
}

}  // namespace newsroom
