/*
 * Builds the text and picture address of a story row from an article or a video record.
 */
#include "Classes/frontpage/StoryCellRow.h"

#include "Classes/feeds/Article.h"
#include "Classes/feeds/Video.h"
#include "platform/foundation/StringFormat.h"

namespace {

std::string blogDateLine(const Article& article, const std::string& age) {
    // Without a category, or undated: the other alone, without a dangling comma.
    if (!article.category || article.category->empty()) {
        return age;
    }
    // For example, category "Sport" with age "2 t" gives "Sport, 2 t", and the same with no age
    // gives "Sport".
    return age.empty() ? *article.category : platform::stringWithFormat("%@, %@", {*article.category, age});
}

}  // namespace

StoryCellRow StoryCellRow::forArticle(const Article& article, const std::string& cellTemplate, const std::string& age) {
    // This is a prefix test: "bloggX" matches and "xblogg" does not.
    bool blogTemplate = cellTemplate.rfind("blogg", 0) == 0;
    return {article.title, blogTemplate ? blogDateLine(article, age) : age, article.imageURLString};
}

StoryCellRow StoryCellRow::forVideo(const Video& video, const std::string& age) {
    return {video.title, age, video.imageURLString};
}
