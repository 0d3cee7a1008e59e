// How rows are written in the screen's text: a list's row by its texts, a
// form's row with what was typed, the placeholder and the pictures in it.

#include "platform/ui/ScreenText.h"

#include <gtest/gtest.h>

#include <functional>

#include "ToolkitFixture.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// A 4 by 4 image of opaque white pixels, named so the dump has a name to print.
std::shared_ptr<Image> picture(const std::string& name) {
    auto image = std::make_shared<Image>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    image->setName(name);
    return image;
}

std::shared_ptr<Label> label(const std::string& text) {
    // The fixed frames place labels at the row's left, fields beside them at x 80 and image views
    // at x 250, so each case's views sit side by side in the row.
    auto shown = std::make_shared<Label>(Rect(10, 5, 70, 24));
    shown->setText(text);
    return shown;
}

// secure defaults to false; a secure field's text is dumped as one asterisk per character.
std::shared_ptr<TextField> field(const std::string& text, const std::string& placeholder, bool secure = false) {
    auto shown = std::make_shared<TextField>(Rect(80, 5, 200, 24));
    shown->setText(text);
    shown->setPlaceholder(placeholder);
    shown->setSecureTextEntry(secure);
    return shown;
}

std::shared_ptr<TextView> textView(const std::string& text) {
    auto shown = std::make_shared<TextView>(Rect(5, 5, 200, 34));
    shown->setText(text);
    return shown;
}

std::shared_ptr<ImageView> imageView(std::shared_ptr<Image> image) {
    auto shown = std::make_shared<ImageView>(Rect(250, 5, 40, 34));
    shown->setImage(std::move(image));
    return shown;
}

// One row of the given views.
class OneRow : public TableViewDataSource {
public:
    // The same view objects go into every cell this source makes, and every section reports one
    // row.
    explicit OneRow(std::vector<std::shared_ptr<View>> views) : _views(std::move(views)) {}
    int numberOfRowsInSection(TableView&, int) override { return 1; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath&) override {
        // A new cell with reuse identifier "Row" is built on each call rather than dequeued.
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
        for (const auto& view : _views) {
            cell->contentView()->addSubview(view);
        }
        return cell;
    }

private:
    std::vector<std::shared_ptr<View>> _views;
};

}  // namespace

class ScreenTextRowsTest : public ToolkitTest {};

TEST_F(ScreenTextRowsTest, AFormsRowShowsWhatWasTypedAndPickedAListsRowItsTexts) {
    // Each case pairs a factory for the row's views with the single dump line the row must
    // produce. The factory runs once per case, so no view is shared between tables.
    const struct {
        const char* name;
        std::function<std::vector<std::shared_ptr<View>>()> views;
        std::string line;
    } cases[] = {
        {"a list's row keeps its pictures to itself",
         [] { return std::vector<std::shared_ptr<View>>{label("Storm"), imageView(picture("thumb.jpg"))}; },
         "row \"Storm\""},
        {"a typed name", [] { return std::vector<std::shared_ptr<View>>{label("Name"), field("Kari", "")}; },
         "row \"Name\" text field \"Kari\""},
        {"an empty field shows its placeholder",
         [] { return std::vector<std::shared_ptr<View>>{label("Name"), field("", "Your name")}; },
         "row \"Name\" text field placeholder \"Your name\""},
        {"an empty field without one", [] { return std::vector<std::shared_ptr<View>>{label("Phone"), field("", "")}; },
         "row \"Phone\" text field"},
        {"a password is hidden",
         [] { return std::vector<std::shared_ptr<View>>{label("Password"), field("hemmelig", "", true)}; },
         "row \"Password\" text field \"********\""},
        {"a message with the picked picture beside it",
         [] {
             return std::vector<std::shared_ptr<View>>{textView("Ferry aground"), imageView(picture("harbour.jpg"))};
         },
         "row text view \"Ferry aground\" image harbour.jpg"},
        {"a message with nothing picked",
         [] { return std::vector<std::shared_ptr<View>>{textView("Your tip"), imageView(nullptr)}; },
         "row text view \"Your tip\""},
    };
    for (const auto& c : cases) {
        // Names the case in any failure from the checks that follow.
        SCOPED_TRACE(c.name);
        // A fresh window and table per case keep earlier rows out of this case's dump.
        auto window = std::make_shared<Window>();
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 400), TableView::Style::Grouped);
        auto source = std::make_shared<OneRow>(c.views());
        table->setDataSource(source);
        window->addSubview(table);
        window->makeKeyAndVisible();
        // reloadData makes the table ask the source for its one row, so the dump has a row to
        // write.
        table->reloadData();
        // For example, the password "hemmelig" has eight letters, so its line ends in eight
        // asterisks, while an image view with a null image adds nothing.
        EXPECT_EQ(ScreenText::describe(window), "table grouped\n  section\n    " + c.line + "\n");
    }
}
