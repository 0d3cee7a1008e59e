#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

// Something that loads a category of the strip by its row.
class ArticleCategoryViewDelegate {
public:
    virtual ~ArticleCategoryViewDelegate() = default;
    virtual void loadCategoryForRow(int row) = 0;
};

// One button of the News tab's category strip: the category's title in a
// label over a background, and a button over the whole view that asks the
// delegate (not owned) to load the category of its row. The label lies inside
// the button, so that a tap on the title is a tap on the button.
class ArticleCategoryView : public platform::View {
public:
    static constexpr double height = 40;
    static constexpr double padding = 40;       // the view is the title's width + 40
    static constexpr double labelPadding = 20;  // the label the title's width + 20
    static constexpr double labelX = 10;
    static constexpr double fontSize = 14;
    static constexpr const char* fontName = "MyriadPro-Regular";

    explicit ArticleCategoryView(const platform::Rect& frame);

    // The title's width in the strip's font at 14 points, on one line of at
    // most 500 points. The font is not on this system: the platform measures
    // with its stand-in for unknown fonts (the system font's metrics).
    static double titleWidth(const std::string& title);

    void setTitle(const std::string& title);
    void categoryButtonPressed();

    const std::shared_ptr<platform::View>& view() const { return _view; }
    const std::shared_ptr<platform::Label>& categoryNameLabel() const { return _categoryNameLabel; }
    const std::shared_ptr<platform::Button>& categoryButton() const { return _categoryButton; }
    const std::shared_ptr<platform::ImageView>& backgroundImage() const { return _backgroundImage; }
    void setDelegate(std::weak_ptr<ArticleCategoryViewDelegate> delegate) { _delegate = std::move(delegate); }
    int row() const { return _row; }
    void setRow(int row) { _row = row; }
    // Grey 100/255 for the chosen category, black for the others.
    void setChosen(bool chosen);

    // Connects the button; call once the view is held in a shared_ptr.
    void awakeFromNib();

private:
    std::shared_ptr<platform::View> _view;
    std::shared_ptr<platform::Label> _categoryNameLabel;
    std::shared_ptr<platform::Button> _categoryButton;
    std::shared_ptr<platform::ImageView> _backgroundImage;
    std::weak_ptr<ArticleCategoryViewDelegate> _delegate;
    int _row = 0;
};
