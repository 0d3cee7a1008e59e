/*
 * Turns parsed stories into shared Article records and, when a cache is given, attaches any
 * thumbnail already on disk in the list's image folder. articlesWithStories lists the folder once
 * through StoredThumbnails, then for each story looks up the safe file name of its thumbnail by
 * binary search before loading the file. storedImagePath builds the same path that the look-up
 * loads from.
 */
#include "Classes/frontpage/ArticleItems.h"

#include <algorithm>

#include "Classes/feeds/Article.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"

namespace {

// The files of the list's image folder, listed once for the whole list: a
// look-up per story would ask the file system twice for every row.
class StoredThumbnails {
public:
    // The folder is kept by reference, so the object must not outlive the string passed in;
    // articlesWithStories keeps it within its own call.
    explicit StoredThumbnails(const std::string& folder)
        : _folder(folder),
          _names(platform::FileManager::contentsOfDirectory(GXContentCache::folderPathForName(folder))) {}

    // An empty file name, or one whose safe form is not in the listing, gives no image without
    // reading the disk.
    std::shared_ptr<platform::Image> imageFor(const std::string& filename) const {
        if (filename.empty() ||
            !std::binary_search(_names.begin(), _names.end(), GXContentCache::safeFileName(filename))) {
            return nullptr;
        }
        return platform::Image::imageWithContentsOfFile(ArticleItems::storedImagePath(filename, _folder));
    }

private:
    const std::string& _folder;
    std::vector<std::string> _names;  // sorted
};

}  // namespace

ArticleItems::Articles ArticleItems::articlesWithStories(const std::vector<Story>& stories, const Cache* cache,
                                                         const std::string& folder) {
    Articles articles;
    articles.reserve(stories.size());
    std::optional<StoredThumbnails> thumbnails;
    // With no cache, the folder is not listed and every article keeps no image.
    if (cache) {
        thumbnails.emplace(folder);
    }
    for (const Story& story : stories) {
        auto article = std::make_shared<Article>(Article::withStory(story));
        // Articles without a picture address get no look-up.
        if (thumbnails && !article->imageURLString.empty()) {
            article->image = thumbnails->imageFor(article->thumbnailFileName());
        }
        articles.push_back(std::move(article));
    }
    return articles;
}

// The safe form of filename joined to the folder's path, the same form StoredThumbnails searches
// for.
std::string ArticleItems::storedImagePath(const std::string& filename, const std::string& folder) {
    return platform::FileManager::join(GXContentCache::folderPathForName(folder),
                                       GXContentCache::safeFileName(filename));
}
