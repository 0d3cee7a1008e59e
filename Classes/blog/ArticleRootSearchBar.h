#pragma once

#include <memory>

namespace platform {
class Button;
class TextField;
class TextFieldDelegate;
class View;
class TargetAction;
}  // namespace platform

// The search field above the front page's table: a rounded field that makes
// room for its Cancel button while the reader types.
class ArticleRootSearchBar {
public:
    static constexpr double searchFieldWidth = 308;
    static constexpr double searchFieldEditingWidth = 238;

    // The bar, 320 × 44 points, ready to be the table's header; the field
    // reports to `delegate` and Cancel calls `cancel`.
    std::shared_ptr<platform::View> install(const std::shared_ptr<platform::TextFieldDelegate>& delegate,
                                            const platform::TargetAction& cancel);

    const std::shared_ptr<platform::TextField>& field() const { return _field; }
    void beginEditing();
    void endEditing();
    // Empties the field and puts the keyboard away.
    void clear();

private:
    std::shared_ptr<platform::TextField> _field;
    std::shared_ptr<platform::Button> _cancelButton;
};
