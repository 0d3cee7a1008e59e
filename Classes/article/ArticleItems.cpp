/*
 * Turns story dictionaries into shared Article objects, kept in the given order. When a cache is
 * given, each article also gets the thumbnail already saved in the folder, so its row needs no
 * download. The folder is the name a list stores its pictures under, and storedImagePath gives the
 * full path of a picture saved there.
 */
#include "Classes/article/ArticleItems.h"

#include "Classes/feeds/Article.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"

std::shared_ptr<Article> ArticleItems::articleWithStory(const platform::Value& story, const Cache* cache,
                                                        const std::string& folder) {
    auto article = std::make_shared<Article>(Article::withStory(story));
    // Without a cache or an image address, the article's image stays unset.
    if (cache && !article->imageURLString.empty()) {
        std::string filename = article->thumbnailFileName();
        if (cache->fileExists(filename, folder)) {
            article->image = platform::Image::imageWithContentsOfFile(storedImagePath(filename, folder));
        }
    }
    return article;
}

ArticleItems::Articles ArticleItems::articlesWithStories(const platform::Value& stories, const Cache* cache,
                                                         const std::string& folder) {
    Articles articles;
    for (const platform::Value& story : stories.arrayRef()) {
        articles.push_back(articleWithStory(story, cache, folder));
    }
    return articles;
}

std::string ArticleItems::storedImagePath(const std::string& filename, const std::string& folder) {
    return platform::FileManager::join(GXContentCache::folderPathForName(folder),
                                       GXContentCache::safeFileName(filename));
}
