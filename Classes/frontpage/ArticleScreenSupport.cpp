/*
 * Static helpers shared by the article screens. They read the module's property list from the main
 * bundle, report page views to the tracker and switch the network activity indicator. They also
 * give the separator colour and row background, and keep a list of table cells whose pictures can
 * be cleared together. That list holds weak pointers, so remembering a cell does not keep it
 * alive.
 */
#include "Classes/frontpage/ArticleScreenSupport.h"

#include "Classes/frontpage/ArticleTableViewCell.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "tracker/GANTracker.h"

using namespace platform;

Value ArticleScreenSupport::articleModuleDefines() {
    return PropertyList::dictionaryWithContentsOfFile(Bundle::mainBundle()->pathForResource("articleModule", "plist"));
}

void ArticleScreenSupport::trackPageview(const std::string& path) {
    GANTrackerError error;
    // When the tracker returns false, its error description is written to the log; nothing is
    // retried.
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(path), &error)) {
        Log::line(stringWithFormat("Feil: %@", {error.description()}));
    }
}

void ArticleScreenSupport::setNetworkActivityIndicatorVisible(bool visible) {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

Color ArticleScreenSupport::separatorColor() {
    // 187/255 is about 0.733 for each of red, green and blue, a light grey.
    constexpr double grey = 187.0 / 255.0;
    return Color(grey, grey, grey);
}

std::shared_ptr<View> ArticleScreenSupport::cellBackgroundView() {
    return std::make_shared<ImageView>(Image::named("gradient_background.png"));
}

void ArticleScreenSupport::rememberCell(Cells& cells, const std::shared_ptr<ArticleTableViewCell>& cell) {
    // A cell already in the list is not added a second time.
    for (auto& remembered : cells) {
        if (remembered.lock() == cell) {
            return;
        }
    }
    // Entries of destroyed cells are pruned only here, when a new cell is added, which keeps the
    // list from growing with every cell ever made.
    std::erase_if(cells, [](const std::weak_ptr<ArticleTableViewCell>& remembered) { return remembered.expired(); });
    cells.push_back(cell);
}

void ArticleScreenSupport::removePictures(const Cells& cells) {
    for (const auto& remembered : cells) {
        // Cells destroyed since they were remembered are skipped.
        if (auto cell = remembered.lock()) {
            cell->removeImage();
        }
    }
}
