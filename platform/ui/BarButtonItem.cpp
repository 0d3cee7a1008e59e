/*
 * Builds bar items in four forms, titled, pictured, system or wrapping a view, and gives each a
 * readable label and a tap. displayTitle takes the first present of title, system name, image name
 * or custom-view description, and tap performs the stored target-action with the item as sender
 * when the item is enabled and not a space.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/foundation/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/View.h"

namespace platform {

BarButtonItem::BarButtonItem(const std::string& title, Style style, TargetAction action)
    : _title(title), _style(style), _action(std::move(action)) {
    MainThread::check("BarButtonItem");
}

BarButtonItem::BarButtonItem(std::shared_ptr<Image> image, Style style, TargetAction action)
    : _image(std::move(image)), _style(style), _action(std::move(action)) {
    MainThread::check("BarButtonItem");
}

BarButtonItem::BarButtonItem(SystemItem item, TargetAction action)
    : _style(item == SystemItem::Done ? Style::Done : Style::Bordered), _systemItem(item), _action(std::move(action)) {
    MainThread::check("BarButtonItem");
}

// A custom-view item keeps the Plain style and gets no action from the constructor.
BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : _customView(std::move(customView)) {
    MainThread::check("BarButtonItem");
}

std::string BarButtonItem::nameOfSystemItem(SystemItem item) {
    switch (item) {
        case SystemItem::Done:
            return "Done";
        case SystemItem::Cancel:
            return "Cancel";
        case SystemItem::Edit:
            return "Edit";
        case SystemItem::Save:
            return "Save";
        case SystemItem::Add:
            return "Add";
        case SystemItem::FlexibleSpace:
            return "flexible space";
        case SystemItem::FixedSpace:
            return "fixed space";
        case SystemItem::Compose:
            return "Compose";
        case SystemItem::Reply:
            return "Reply";
        case SystemItem::Action:
            return "Action";
        case SystemItem::Organize:
            return "Organize";
        case SystemItem::Bookmarks:
            return "Bookmarks";
        case SystemItem::Search:
            return "Search";
        case SystemItem::Refresh:
            return "Refresh";
        case SystemItem::Stop:
            return "Stop";
        case SystemItem::Camera:
            return "Camera";
        case SystemItem::Trash:
            return "Trash";
        case SystemItem::Play:
            return "Play";
        case SystemItem::Pause:
            return "Pause";
        case SystemItem::Rewind:
            return "Rewind";
        case SystemItem::FastForward:
            return "FastForward";
        case SystemItem::Undo:
            return "Undo";
        case SystemItem::Redo:
            return "Redo";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

std::string BarButtonItem::displayTitle() const {
    // A non-empty title wins over every other source, even on a system item.
    if (!_title.empty()) {
        return _title;
    }
    if (_systemItem) {
        // The English name is passed through platformString before display.
        return platformString(nameOfSystemItem(*_systemItem));
    }
    if (_image) {
        return "image:" + _image->name();
    }
    // For a button: its current title, else its current image or background image as "image:NAME",
    // else the word "button".
    if (auto button = std::dynamic_pointer_cast<Button>(_customView)) {
        if (!button->currentTitle().empty()) {
            return button->currentTitle();
        }
        auto image = button->currentImage() ? button->currentImage() : button->currentBackgroundImage();
        return image ? "image:" + image->name() : "button";
    }
    if (_customView) {
        // Other views give their text-tree line, falling back to their kind name (for example
        // "alert") when that line is empty.
        std::string described = _customView->textTreeLine();
        return described.empty() ? _customView->kindName() : described;
    }
    return "";
}

bool BarButtonItem::tap() {
    MainThread::check("BarButtonItem::tap");
    // Disabled items and both space items return false without performing; a custom-view item is
    // not redirected to its view here.
    if (!_enabled || isSpace()) {
        return false;
    }
    return _action.perform(sharedAs<Object>());
}

}  // namespace platform
