#pragma once

#include <optional>
#include <string>

// How the platform's XML parser reads a document by its address: a
// synchronous GET through the platform's HTTP. A failed request or an error
// status reads nothing (an error page is not the document).
class XMLContentsLoader {
public:
    static std::optional<std::string> load(const std::string& address);
    static void install();

    static constexpr double timeoutInterval = 30;
};
