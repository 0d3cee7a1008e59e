/*
 * Formats a category for logs, quoting its address and title on one line.
 */
#include "Classes/news/ArticleCategory.h"

#include "platform/foundation/StringFormat.h"

std::string ArticleCategory::description() const {
    return platform::stringWithFormat("<ArticleCategory: URLString = '%@', title = '%@'>", {URLString, title});
}
