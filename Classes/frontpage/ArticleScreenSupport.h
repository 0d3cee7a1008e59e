#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"

namespace platform {
class View;
}
class ArticleTableViewCell;

// What the front page and the article lists do alike.
class ArticleScreenSupport {
public:
    // articleModule.plist of the package.
    static platform::Value articleModuleDefines();

    // The page view `path`, percent-escaped as UTF-8; a refused one is logged
    // ("Feil: …").
    static void trackPageview(const std::string& path);

    static void setNetworkActivityIndicatorVisible(bool visible);

    // Grey 187/255.
    static platform::Color separatorColor();
    // The rows' background picture, "gradient_background.png".
    static std::shared_ptr<platform::View> cellBackgroundView();

    // The cells a screen handed to its table, each once, so that their
    // pictures can be cleared when the screen reloads.
    using Cells = std::vector<std::weak_ptr<ArticleTableViewCell>>;
    static void rememberCell(Cells& cells, const std::shared_ptr<ArticleTableViewCell>& cell);
    static void removePictures(const Cells& cells);
};
