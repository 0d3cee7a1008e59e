#include "Classes/article/ArticleRootViewController.h"

#include "platform/foundation/Localization.h"

// Keeps the tab dictionary and titles the screen with its "moduleTitle" passed through
// localization.
ArticleRootViewController::ArticleRootViewController(const platform::Value& articleDefines)
    : _articleDefines(articleDefines) {
    setTitle(platform::localizedString(articleDefines["moduleTitle"].string()));
}
