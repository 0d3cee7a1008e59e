#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// Finds views as a reader sees them: by their text, tag or class, among the
// visible views below a root (the key window when none is given).
class ViewFinder {
public:
    // What the view shows as text: a label's text, a button's title, a text
    // field's text, a cell's texts joined by " | "; empty otherwise.
    static std::string textOf(const View& view);

    // Whether a reader can see the view: in a window, neither it nor an
    // ancestor hidden or transparent, and inside the window and every clipping
    // ancestor.
    static bool isVisible(const View& view);
    // The part of the window it shows in (empty when nothing shows).
    static Rect visibleRect(const View& view);

    static std::vector<std::shared_ptr<View>> visibleViews(const std::shared_ptr<View>& root = nullptr);
    static std::vector<std::shared_ptr<View>> viewsWithText(const std::string& text,
                                                            const std::shared_ptr<View>& root = nullptr);
    static std::shared_ptr<View> viewWithText(const std::string& text, const std::shared_ptr<View>& root = nullptr);
    static std::shared_ptr<View> viewWithTag(int tag, const std::shared_ptr<View>& root = nullptr);

    template <class T>
    static std::vector<std::shared_ptr<T>> viewsOfClass(const std::shared_ptr<View>& root = nullptr) {
        std::vector<std::shared_ptr<T>> found;
        for (const auto& view : visibleViews(root)) {
            if (auto typed = std::dynamic_pointer_cast<T>(view)) {
                found.push_back(typed);
            }
        }
        return found;
    }
    template <class T>
    static std::shared_ptr<T> firstViewOfClass(const std::shared_ptr<View>& root = nullptr) {
        auto found = viewsOfClass<T>(root);
        return found.empty() ? nullptr : found.front();
    }
};

}  // namespace platform
