#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Object.h"
#include "platform/ui/TargetAction.h"

namespace platform {

class Image;
class View;

// A button of a navigation bar or toolbar: a title, a picture, one of the
// system's own items, or a view of the application's.
class BarButtonItem : public Object {
public:
    enum class Style { Plain, Bordered, Done };
    enum class SystemItem {
        Done,
        Cancel,
        Edit,
        Save,
        Add,
        FlexibleSpace,
        FixedSpace,
        Compose,
        Reply,
        Action,
        Organize,
        Bookmarks,
        Search,
        Refresh,
        Stop,
        Camera,
        Trash,
        Play,
        Pause,
        Rewind,
        FastForward,
        Undo,
        Redo
    };

    BarButtonItem(const std::string& title, Style style, TargetAction action);
    BarButtonItem(std::shared_ptr<Image> image, Style style, TargetAction action);
    BarButtonItem(SystemItem item, TargetAction action);
    explicit BarButtonItem(std::shared_ptr<View> customView);

    const std::string& title() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    const std::shared_ptr<Image>& image() const { return _image; }
    void setImage(std::shared_ptr<Image> image) { _image = std::move(image); }
    Style style() const { return _style; }
    void setStyle(Style style) { _style = style; }
    std::optional<SystemItem> systemItem() const { return _systemItem; }
    const std::shared_ptr<View>& customView() const { return _customView; }
    void setCustomView(std::shared_ptr<View> view) { _customView = std::move(view); }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    const std::optional<Color>& tintColor() const { return _tintColor; }
    void setTintColor(const Color& color) { _tintColor = color; }
    double width() const { return _width; }
    void setWidth(double width) { _width = width; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    const TargetAction& action() const { return _action; }
    void setAction(TargetAction action) { _action = std::move(action); }

    bool isSpace() const { return _systemItem == SystemItem::FlexibleSpace || _systemItem == SystemItem::FixedSpace; }
    // What a reader sees on it: the title, the system item's name ("Refresh"),
    // "image:NAME" or the custom view's kind.
    std::string displayTitle() const;
    static std::string nameOfSystemItem(SystemItem item);

    // A tap: the action for plain items (when enabled); items with a custom view
    // are tapped through that view.
    bool tap();

private:
    std::string _title;
    std::shared_ptr<Image> _image;
    Style _style = Style::Plain;
    std::optional<SystemItem> _systemItem;
    std::shared_ptr<View> _customView;
    bool _enabled = true;
    std::optional<Color> _tintColor;
    double _width = 0;
    int _tag = 0;
    TargetAction _action;
};

}  // namespace platform
