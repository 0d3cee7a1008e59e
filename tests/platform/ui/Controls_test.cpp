/*
 * Exercises the toolkit's basic controls through their public setters and through the Interaction
 * helpers, which simulate taps, typing and the return key. Controls include labels, buttons,
 * segmented controls, text fields and views, pickers, bar items, toolbars and image views. The
 * ControlsTest fixture gives each test a fresh window made key and visible, and tests that tap or
 * type add their view to it first. Small target and delegate classes in anonymous namespaces
 * record what the controls send, so each test compares the recorded calls with the sequence it
 * expects.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "ToolkitFixture.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PickerViewDataSource.h"
#include "platform/ui/PickerViewDelegate.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Builds a solid picture of width × height pixels at four bytes each, all 255, and names it so a
// test can tell which image a control chose; the default 4×4 picture carries 64 bytes.
std::shared_ptr<Image> picture(const std::string& name, int width = 4, int height = 4) {
    auto image = std::make_shared<Image>(width, height, std::vector<std::uint8_t>(width * height * 4, 255));
    image->setName(name);
    return image;
}

// Target for target-action tests: count tallies calls and countSender keeps every sender it is
// handed, so a test can check both how many calls arrived and from which button.
class Counter : public Object {
public:
    void count() { ++taps; }
    void countSender(const std::shared_ptr<Button>& sender) { senders.push_back(sender); }
    int taps = 0;
    std::vector<std::shared_ptr<Button>> senders;
};

}  // namespace

class ControlsTest : public ToolkitTest {
protected:
    // Runs the base toolkit setup first, then creates the window that the tap and typing tests add
    // their views to.
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
};

TEST_F(ControlsTest, LabelSizesToItsText) {
    auto label = std::make_shared<Label>(Rect(10, 10, 0, 0));
    label->setFont(Font::boldSystemFontOfSize(16));
    label->setText("Loading...");
    // sizeToFit keeps the origin (10, 10) and takes exactly the size TextMeasurement reports for
    // the same bold 16-point text.
    label->sizeToFit();
    auto measured = TextMeasurement::sizeWithFont("Loading...", {true, 16});
    EXPECT_EQ(label->frame(), Rect(10, 10, measured.width, measured.height));

    auto wrapped = std::make_shared<Label>(Rect(0, 0, 100, 0));
    // Zero lines lets the label wrap freely; with its width held to 100 the long text must take at
    // least three rounded-down line heights of the 17-point system font.
    wrapped->setNumberOfLines(0);
    wrapped->setText("A headline long enough to need three lines or more");
    wrapped->sizeToFit();
    EXPECT_LE(wrapped->frame().width(), 100);
    EXPECT_GE(wrapped->frame().height(), 3 * std::floor(Font::systemFontOfSize(17).lineHeight()));

    // A frame only 21 points high and limited to one line forces the layout to keep a single line
    // and mark it truncated.
    wrapped->setFrame(Rect(0, 0, 100, 21));
    wrapped->setNumberOfLines(1);
    auto shown = wrapped->textLayout();
    ASSERT_EQ(shown.lines.size(), 1u);
    EXPECT_TRUE(shown.truncated);
}

TEST_F(ControlsTest, FontsNamedOrNot) {
    EXPECT_TRUE(Font::boldSystemFontOfSize(16).isBold());
    EXPECT_FALSE(Font::systemFontOfSize(16).isBold());
    // A font looked up by a known bold face name keeps that name and reports bold; an unknown name
    // yields the system font of the same size.
    EXPECT_TRUE(Font::fontWithName("Helvetica-Bold", 14).isBold());
    EXPECT_EQ(Font::fontWithName("Helvetica-Bold", 14).fontName(), "Helvetica-Bold");
    EXPECT_EQ(Font::fontWithName("NoSuchFont", 14), Font::systemFontOfSize(14)) << "unknown names fall back";
}

TEST_F(ControlsTest, ColoursAndTheirDescriptions) {
    // 187 is 0xbb, so an opaque grey prints as #bbbbbb with no alpha part; at alpha 0.8 the alpha
    // byte 0.8 × 255 = 204 = 0xcc is appended.
    EXPECT_EQ(Color(187 / 255.0, 187 / 255.0, 187 / 255.0, 1).description(), "#bbbbbb");
    EXPECT_EQ(Color::blackColor().colorWithAlphaComponent(0.8).description(), "#000000cc");
    EXPECT_TRUE(Color::clearColor().isClear());
    // A pattern colour describes itself by the name of its image.
    EXPECT_EQ(Color::colorWithPatternImage(picture("groupedTableViewBackground.png")).description(),
              "pattern:groupedTableViewBackground.png");
}

TEST_F(ControlsTest, ButtonStatesFallBackToNormal) {
    auto button = Button::buttonWithType(Button::Type::Custom);
    button->setTitle("Send", ControlState::Normal);
    button->setTitle("Sending", ControlState::Disabled);
    button->setImage(picture("logo.png"), ControlState::Normal);
    button->setBackgroundImage(picture("pressed.png"), ControlState::Highlighted);
    // Each row gives the state asked for and the title, image and background name expected; an
    // empty background name stands for no background image.
    struct Case {
        int state;
        std::string title;
        std::string image;
        std::string background;
    };
    // Only Normal, Disabled (title) and Highlighted (background) were set, so the rows show the
    // fallback: Disabled|Selected still finds the Disabled title, Selected alone falls back to
    // Normal, and the Normal image serves every state.
    for (const auto& [state, title, image, background] :
         std::vector<Case>{{ControlState::Normal, "Send", "logo.png", ""},
                           {ControlState::Highlighted, "Send", "logo.png", "pressed.png"},
                           {ControlState::Disabled, "Sending", "logo.png", ""},
                           {ControlState::Disabled | ControlState::Selected, "Sending", "logo.png", ""},
                           {ControlState::Selected, "Send", "logo.png", ""}}) {
        EXPECT_EQ(button->titleForState(state), title) << state;
        EXPECT_EQ(button->imageForState(state)->name(), image) << state;
        auto back = button->backgroundImageForState(state);
        EXPECT_EQ(back ? back->name() : "", background) << state;
    }
    // currentTitle follows the control's live state, so disabling the button switches it to the
    // Disabled title.
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Sending");
}

TEST_F(ControlsTest, ImageInsetsMoveThePicture) {
    auto button = Button::buttonWithType(Button::Type::Custom);
    button->setFrame(Rect(0, 0, 44, 44));
    button->setImage(picture("velamorvik_navlogo.png", 30, 20), ControlState::Normal);
    // With no insets the 30×20 image is centred in the 44×44 frame: x = (44 − 30) / 2 = 7, y = (44
    // − 20) / 2 = 12.
    EXPECT_EQ(button->imageRect(), Rect(7, 12, 30, 20));
    // A left inset of −9 shifts the image 9 points left, from x 7 to −2, and leaves y at 12.
    button->setImageEdgeInsets(EdgeInsets{0, -9, 0, 0});
    EXPECT_EQ(button->imageRect(), Rect(-2, 12, 30, 20));
}

TEST_F(ControlsTest, TouchUpInsideReachesALivingTargetOnly) {
    auto button = Button::buttonWithType(Button::Type::Custom);
    button->setFrame(Rect(0, 0, 44, 44));
    window->addSubview(button);
    auto counter = std::make_shared<Counter>();
    // Two actions for one event: the first takes no argument, the second receives the sending
    // button.
    button->addTarget(TargetAction(counter, &Counter::count), ControlEvents::TouchUpInside);
    button->addTarget(TargetAction(counter, &Counter::countSender), ControlEvents::TouchUpInside);
    // One tap must run both actions exactly once.
    EXPECT_TRUE(Interaction::tap(button));
    EXPECT_EQ(counter->taps, 1);
    ASSERT_EQ(counter->senders.size(), 1u);
    EXPECT_EQ(counter->senders[0], button);

    // Taps on a disabled or a hidden button report failure and reach no target, so the count stays
    // at 1.
    button->setEnabled(false);
    EXPECT_FALSE(Interaction::tap(button));
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(Interaction::tap(button)) << "a hidden button cannot be touched";
    button->setHidden(false);
    EXPECT_EQ(counter->taps, 1);

    // The weak pointer expires as soon as the test drops its only strong reference, which shows
    // the button holds its target weakly; a later tap still reports success.
    std::weak_ptr<Counter> gone = counter;
    counter.reset();
    EXPECT_TRUE(gone.expired()) << "the button does not keep its target";
    EXPECT_TRUE(Interaction::tap(button));  // nothing to call, nothing breaks
}

TEST_F(ControlsTest, ActivityIndicatorHidesWhenStopped) {
    ActivityIndicatorView spinner(ActivityIndicatorView::Style::White);
    // The White style fixes a 20×20 frame and WhiteLarge a 37×37 one; a spinner that has not
    // started is hidden.
    EXPECT_EQ(spinner.frame().size, (Size{20, 20}));
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    spinner.stopAnimating();
    EXPECT_TRUE(spinner.isHidden());
    // Turning hidesWhenStopped off while stopped makes the spinner visible at once.
    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isHidden());
    EXPECT_EQ(ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge).frame().size, (Size{37, 37}));
}

TEST_F(ControlsTest, SegmentedControlSelectsOrActsMomentarily) {
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"Latest", "Popular", "Saved"});
    std::vector<int> changes;
    // The handler reads the selected index from the sender when ValueChanged fires, so the list
    // holds the index after each change.
    segments->addTarget(
        TargetAction::block([&](const std::shared_ptr<Object>& sender) {
            changes.push_back(std::dynamic_pointer_cast<SegmentedControl>(sender)->selectedSegmentIndex());
        }),
        ControlEvents::ValueChanged);
    // Setting the index in code sends no ValueChanged.
    segments->setSelectedSegmentIndex(0);
    EXPECT_TRUE(changes.empty()) << "the program's choice sends nothing";
    // The first tap on segment 1 changes the selection and sends; the second still reports a
    // handled tap but sends nothing, because the index did not change.
    EXPECT_TRUE(segments->tapSegment(1));
    EXPECT_TRUE(segments->tapSegment(1));
    // A disabled segment refuses the tap, leaving changes as {1}.
    segments->setEnabled(false, 2);
    EXPECT_FALSE(segments->tapSegment(2));
    EXPECT_EQ(changes, (std::vector<int>{1})) << "only a change is sent";

    // In momentary mode a tap still sends ValueChanged with the tapped index 0, then the selection
    // resets to NoSegment.
    segments->setMomentary(true);
    segments->tapSegment(0);
    EXPECT_EQ(changes.back(), 0);
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::NoSegment);
}

namespace {
// Delegate that records the range of every proposed edit and allows only deletions or replacements
// whose first byte is a digit; on return it resigns the field and answers false.
class OnlyDigits : public TextFieldDelegate {
public:
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override {
        ranges.push_back(range);
        return replacement.empty() || std::isdigit(static_cast<unsigned char>(replacement[0]));
    }
    bool textFieldShouldReturn(TextField& field) override {
        field.resignFirstResponder();
        return false;
    }
    void textFieldDidBeginEditing(TextField&) override { events.push_back("begin"); }
    void textFieldDidEndEditing(TextField&) override { events.push_back("end"); }
    std::vector<TextRange> ranges;
    std::vector<std::string> events;
};
}  // namespace

TEST_F(ControlsTest, TypingGoesThroughTheDelegateKeyByKey) {
    auto field = std::make_shared<TextField>(Rect(10, 10, 200, 31));
    field->setPlaceholder("Postcode");
    window->addSubview(field);
    auto digits = std::make_shared<OnlyDigits>();
    field->setDelegate(digits);
    // Typing "0a15" asks the delegate once per key, four times; "a" is refused, so the text is
    // "015" and the fourth key arrives as an insertion at offset 2 with length 0, the end of "01".
    ASSERT_TRUE(Interaction::type(field, "0a15"));
    EXPECT_EQ(field->text(), "015");
    EXPECT_EQ(digits->ranges.size(), 4u);
    EXPECT_EQ(digits->ranges[3], (TextRange{2, 0}));
    // Typing made the field first responder; the return handler resigns it, which ends editing and
    // sends the end event after the begin one.
    EXPECT_EQ(View::currentFirstResponder(), field);
    ASSERT_TRUE(Interaction::pressReturn(field));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(digits->events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
}

namespace {
// Delegate that refuses a newline and resigns the text view instead; every accepted change bumps
// the counter.
class ReturnEndsEditing : public TextViewDelegate {
public:
    bool shouldChangeTextInRange(TextView& view, TextRange, const std::string& text) override {
        if (text == "\n") {
            view.resignFirstResponder();
            return false;
        }
        return true;
    }
    void textViewDidChange(TextView&) override { ++changes; }
    int changes = 0;
};
}  // namespace

TEST_F(ControlsTest, TextViewTakesLinesUnlessTheDelegateEndsThem) {
    auto textView = std::make_shared<TextView>(Rect(0, 0, 300, 100));
    window->addSubview(textView);
    auto delegate = std::make_shared<ReturnEndsEditing>();
    textView->setDelegate(delegate);
    // The five characters of "Tip: " and three accented letters are accepted, eight changes
    // counted per character rather than per byte; the newline ends editing, so "ignored" never
    // reaches the text.
    ASSERT_TRUE(Interaction::type(textView, "Tip: æøå\nignored"));
    EXPECT_EQ(textView->text(), "Tip: æøå");
    EXPECT_EQ(delegate->changes, 8);
    EXPECT_FALSE(textView->isFirstResponder());
}

namespace {
// One object serves as both data source and delegate: one component, three fixed rows titled from
// names, and each picked row recorded.
class Counties : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponentsInPickerView(PickerView&) override { return 1; }
    int numberOfRowsInComponent(PickerView&, int) override { return 3; }
    std::string titleForRow(PickerView&, int row, int) override { return names[row]; }
    void didSelectRow(PickerView&, int row, int) override { picked.push_back(row); }
    std::vector<std::string> names{"Oslo", "Bergen", "Tromsø"};
    std::vector<int> picked;
};
}  // namespace

TEST_F(ControlsTest, PickerTellsItsDelegateWhatTheReaderPicked) {
    auto picker = std::make_shared<PickerView>();
    auto counties = std::make_shared<Counties>();
    picker->setDataSource(counties);
    picker->setDelegate(counties);
    // selectRow sets the row from code and sends no didSelectRow; pickRow acts as the reader and
    // notifies.
    picker->selectRow(1, 0);
    EXPECT_TRUE(counties->picked.empty());
    EXPECT_TRUE(picker->pickRow(2, 0));
    // Row 3 lies past rows 0–2, so the pick is refused and nothing is recorded.
    EXPECT_FALSE(picker->pickRow(3, 0));
    EXPECT_EQ(counties->picked, (std::vector<int>{2}));
    EXPECT_EQ(picker->titleForRow(picker->selectedRowInComponent(0), 0), "Tromsø");
}

TEST_F(ControlsTest, BarButtonItemsOfEveryKind) {
    auto counter = std::make_shared<Counter>();
    // One item of each kind: system, flexible space with an empty action, titled and pictured.
    BarButtonItem refresh(BarButtonItem::SystemItem::Refresh, TargetAction(counter, &Counter::count));
    BarButtonItem space(BarButtonItem::SystemItem::FlexibleSpace, TargetAction());
    BarButtonItem titled("Share", BarButtonItem::Style::Bordered, TargetAction(counter, &Counter::count));
    BarButtonItem pictured(picture("action.png"), BarButtonItem::Style::Plain, TargetAction());
    // A system item shows its system name, a titled item its title, and an image item "image:"
    // followed by the image name.
    EXPECT_EQ(refresh.displayTitle(), "Refresh");
    EXPECT_EQ(titled.displayTitle(), "Share");
    EXPECT_EQ(pictured.displayTitle(), "image:action.png");
    EXPECT_TRUE(space.isSpace());
    // The disabled titled item refuses its tap, so only the refresh tap reaches the counter.
    titled.setEnabled(false);
    EXPECT_FALSE(titled.tap());
    EXPECT_TRUE(refresh.tap());
    EXPECT_EQ(counter->taps, 1);
}

TEST_F(ControlsTest, ToolbarShareSpaceBetweenItems) {
    auto toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, 44));
    auto custom = std::make_shared<View>(Rect(0, 0, 100, 25));
    toolbar->setItems({std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction()),
                       std::make_shared<BarButtonItem>(custom)});
    // Layout adds the custom view as a toolbar subview with the flexible space taking the spare
    // width; its right edge lands at 320 − 6 = 314 and its y at (44 − 25) / 2 = 9.5.
    toolbar->layoutIfNeeded();
    EXPECT_EQ(custom->superview(), toolbar);
    EXPECT_EQ(custom->frame().maxX(), 320 - 6) << "the flexible space pushes the view to the right end";
    EXPECT_EQ(custom->frame().y(), (44 - 25) / 2.0);
}

TEST_F(ControlsTest, ImageViewSizesToItsPicture) {
    // An image view takes its frame from the picture's 57×40 size, ignores touches by default and
    // shows the highlighted image while highlighted.
    ImageView view(picture("dummy_icon.png", 57, 40));
    EXPECT_EQ(view.frame(), Rect(0, 0, 57, 40));
    EXPECT_FALSE(view.isUserInteractionEnabled());
    view.setHighlightedImage(picture("lit.png"));
    view.setHighlighted(true);
    EXPECT_EQ(view.displayedImage()->name(), "lit.png");
}
