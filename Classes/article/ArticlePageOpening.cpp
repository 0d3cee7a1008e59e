/*
 * Opens an article page as a placeholder screen, and turns a story's guid into a page id value.
 */
#include "Classes/article/ArticlePageOpening.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Classes/article/ArticlePagePlaceholder.h"

std::shared_ptr<platform::ViewController> ArticlePageOpening::articlePage(const ArticlePageArguments& arguments) {
    return std::make_shared<ArticlePagePlaceholder>(arguments);
}

// Whole digits give an integer, e.g. "123" gives 123. Text like "12.5", or digits too big for 64
// bits, give a double. Empty text, an exponent, extra characters or a non-finite number give an
// empty Value.
platform::Value ArticlePageOpening::pageIdFromGuid(const std::string& guid) {
    const char* begin = guid.data();
    const char* end = begin + guid.size();
    if (guid.empty()) {
        return {};
    }
    std::int64_t whole = 0;
    if (auto [last, error] = std::from_chars(begin, end, whole); error == std::errc() && last == end) {
        return platform::Value(static_cast<long long>(whole));
    }
    double number = 0;
    if (auto [last, error] = std::from_chars(begin, end, number, std::chars_format::fixed);
        error == std::errc() && last == end && std::isfinite(number)) {
        return platform::Value(number);
    }
    return {};
}
