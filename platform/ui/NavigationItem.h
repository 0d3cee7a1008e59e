#pragma once

#include <memory>
#include <string>

#include "platform/ui/Object.h"

namespace platform {

class BarButtonItem;
class View;

// What a screen shows in the navigation bar while it is on top: its title (or
// a view in its place), left and right buttons, and the back button that the
// next screen shows to return to it.
class NavigationItem : public Object {
public:
    NavigationItem() = default;
    explicit NavigationItem(const std::string& title) : _title(title) {}

    const std::string& title() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    const std::shared_ptr<View>& titleView() const { return _titleView; }
    void setTitleView(std::shared_ptr<View> view);
    const std::string& prompt() const { return _prompt; }
    void setPrompt(const std::string& prompt) { _prompt = prompt; }

    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return _left; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return _right; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return _back; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { _back = std::move(item); }
    bool hidesBackButton() const { return _hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The bar showing this item hears of changes, to place its views anew.
    void setShowingBar(const std::shared_ptr<View>& bar) { _bar = bar; }

private:
    std::string _title;
    std::shared_ptr<View> _titleView;
    std::string _prompt;
    std::shared_ptr<BarButtonItem> _left;
    std::shared_ptr<BarButtonItem> _right;
    std::shared_ptr<BarButtonItem> _back;
    bool _hidesBackButton = false;
    std::weak_ptr<View> _bar;

    void changed();
};

}  // namespace platform
