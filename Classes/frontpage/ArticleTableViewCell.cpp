/*
 * Builds and fills one article row. The constructor picks a Layout from the template name, takes
 * that layout's fixed frames from framesFor, and adds the title and date labels. Except in
 * BlogList, it also adds a picture view with a spinner that starts running at once. setArticle
 * turns an article into a StoryCellRow, with its age formatted by the two date formatters, and
 * setRow sizes the title label to that text. The picture and spinner methods do nothing when the
 * layout has no picture, and setSelected keeps the labels' highlight in step with the cell.
 */
#include "Classes/frontpage/ArticleTableViewCell.h"

#include "Classes/feeds/Article.h"
#include "Classes/frontpage/AgeFormatter.h"
#include "Classes/frontpage/StoryCellRow.h"
#include "Classes/feeds/StoryFields.h"
#include "Classes/shared/DefinesColor.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TextMeasurement.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

// Fixed frames of one layout in the cell's coordinates; measuringWidth is the width the title text
// is measured at, which need not match the title frame's width.
struct Frames {
    Rect title;
    Rect date;
    Rect picture;  // empty: no picture and no spinner
    Rect spinner;
    double measuringWidth;
};

Frames framesFor(ArticleTableViewCell::Layout layout) {
    switch (layout) {
        case ArticleTableViewCell::Layout::Blog:
            return {Rect(54, 10, 270, 60), Rect(54, 0, 270, 15), Rect(4, 4, 43, 65), Rect(5, 20, 40, 40), 270};
        case ArticleTableViewCell::Layout::BlogList:
            // BlogList has an empty picture frame, so addPicture makes neither picture nor
            // spinner; its title is measured at 260 though its label is 290 wide.
            return {Rect(4, 10, 290, 60), Rect(4, 0, 290, 15), Rect(), Rect(), 260};
        case ArticleTableViewCell::Layout::Wide:
            break;
    }
    // Reached for Wide, and for any value the switch does not return for.
    return {Rect(126, 10, 155, 60), Rect(126, 0, 170, 15), Rect(4, 4, 116, 65), Rect(40, 20, 44, 44), 155};
}

// rfind from position 0 can only match at the start: "blogg-x" gives 0 (true), "myblogg" gives
// npos (false).
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

ArticleTableViewCell::ArticleTableViewCell(Style style, const std::string& reuseIdentifier,
                                           const std::string& cellTemplate, const Value& articleDefines)
    : TableViewCell(style, reuseIdentifier),
      _cellTemplate(cellTemplate),
      _layout(layoutForTemplate(cellTemplate)),
      _inputDateFormatter(makeInputDateFormatter()),
      _outputDateFormatter(makeOutputDateFormatter()) {
    Log::line(stringWithFormat("Cell template %@", {cellTemplate}));
    addLabels();
    addPicture();
    // The selected background is only replaced when the defines give a highlight colour; otherwise
    // the default of the table cell stays.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(articleDefines, "highlight")) {
        auto selectedBackground = std::make_shared<View>();
        selectedBackground->setBackgroundColor(*highlight);
        setSelectedBackgroundView(selectedBackground);
    }
}

ArticleTableViewCell::Layout ArticleTableViewCell::layoutForTemplate(const std::string& cellTemplate) {
    // Because the prefix is tested first, "blogg-list" is Blog; only the exact name "blog-list"
    // gives BlogList, and any other name, including an empty one, gives Wide.
    if (startsWith(cellTemplate, "blogg")) {
        return Layout::Blog;
    }
    return cellTemplate == "blog-list" ? Layout::BlogList : Layout::Wide;
}

std::shared_ptr<DateFormatter> ArticleTableViewCell::makeInputDateFormatter() {
    return std::make_shared<DateFormatter>(StoryFields::publicationDatePattern, StoryFields::publicationDateLocale);
}

std::shared_ptr<DateFormatter> ArticleTableViewCell::makeOutputDateFormatter() {
    // Writes the day, a dot and the month's full name in the language Localization::language()
    // gives.
    return std::make_shared<DateFormatter>("d. MMMM", Localization::language());
}

// Both labels have clear backgrounds and turn white when highlighted; setSelected does the
// switching.
void ArticleTableViewCell::addLabels() {
    Frames frames = framesFor(_layout);
    _titleLabel = std::make_shared<Label>(frames.title);
    _titleLabel->setNumberOfLines(3);
    _titleLabel->setFont(Font::boldSystemFontOfSize(15));
    _titleLabel->setLineBreakMode(LineBreakMode::TailTruncation);
    _titleLabel->setBackgroundColor(Color::clearColor());
    _titleLabel->setHighlightedTextColor(Color::whiteColor());
    addSubview(_titleLabel);

    _dateLabel = std::make_shared<Label>(frames.date);
    _dateLabel->setFont(Font::systemFontOfSize(10));
    _dateLabel->setTextColor(Color::grayColor());
    _dateLabel->setBackgroundColor(Color::clearColor());
    _dateLabel->setHighlightedTextColor(Color::whiteColor());
    addSubview(_dateLabel);
}

void ArticleTableViewCell::addPicture() {
    Frames frames = framesFor(_layout);
    // The empty BlogList frame leaves _imgView and _imageLoadingView null, which is why every
    // picture method below checks them.
    if (frames.picture.isEmpty()) {
        return;
    }
    _imgView = std::make_shared<ImageView>(frames.picture);
    _imgView->setContentMode(ContentMode::ScaleAspectFill);
    _imgView->setClipsToBounds(true);
    _imgView->setTag(pictureTag);
    addSubview(_imgView);

    _imageLoadingView = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    _imageLoadingView->setFrame(frames.spinner);
    _imageLoadingView->setHidesWhenStopped(true);
    addSubview(_imageLoadingView);
    // The spinner runs from creation until stopAnimating; hidesWhenStopped then hides it.
    _imageLoadingView->startAnimating();
}

double ArticleTableViewCell::titleMeasuringWidth() const { return framesFor(_layout).measuringWidth; }

void ArticleTableViewCell::setArticle(const Article& article) {
    // The age is worked out with this cell's formatters and handed to StoryCellRow::forArticle
    // together with the cell's template.
    setRow(StoryCellRow::forArticle(article, _cellTemplate, timeSincePublished(article.date)));
}

void ArticleTableViewCell::setRow(const StoryCellRow& row) {
    _dateLabel->setText(row.subtitle);

    _titleLabel->setText(row.title);
    // An empty title keeps the height at 0, so the label becomes 5 points high.
    double height = 0;
    if (!row.title.empty()) {
        // Measured at the layout's measuring width and capped at titleMeasuringHeight (60) with
        // the label's line-break mode; a measured height of 36 gives a label 41 high.
        height = TextMeasurement::sizeWithFont(row.title, _titleLabel->font().measurementFont(), titleMeasuringWidth(),
                                               titleMeasuringHeight, _titleLabel->lineBreakMode())
                     .height;
    }
    Rect frame = _titleLabel->frame();
    // Only the height changes; position and width stay those of the layout's frame.
    _titleLabel->setFrame(Rect(frame.x(), frame.y(), frame.width(), height + 5));

    // The address is only remembered here; the cell loads nothing itself.
    _imgUrl = row.pictureAddress;
}

void ArticleTableViewCell::setImage(std::shared_ptr<Image> image) {
    if (_imgView) {
        _imgView->setImage(std::move(image));
    }
    // The spinner is stopped even when there is no picture view or the image is null.
    stopAnimating();
}

void ArticleTableViewCell::removeImage() {
    if (_imgView) {
        // Clears the picture only; the spinner is not restarted.
        _imgView->setImage(nullptr);
    }
}

void ArticleTableViewCell::startAnimating() {
    if (_imageLoadingView) {
        _imageLoadingView->startAnimating();
    }
}

void ArticleTableViewCell::stopAnimating() {
    if (_imageLoadingView) {
        _imageLoadingView->stopAnimating();
    }
}

void ArticleTableViewCell::showPictureOrSpinner(const Article& article) {
    // A picture at hand wins; the spinner starts only when an address exists; with neither,
    // picture and spinner are left as they are.
    if (article.image) {
        setImage(article.image);
    } else if (!article.imageURLString.empty()) {
        startAnimating();
    }
}

void ArticleTableViewCell::setInputDateFormatter(std::shared_ptr<DateFormatter> formatter) {
    // A null formatter is ignored, so both formatters stay non-null, as the dereferences in
    // timeSincePublished require.
    if (formatter) {
        _inputDateFormatter = std::move(formatter);
    }
}

void ArticleTableViewCell::setOutputDateFormatter(std::shared_ptr<DateFormatter> formatter) {
    if (formatter) {
        _outputDateFormatter = std::move(formatter);
    }
}

std::string ArticleTableViewCell::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}

void ArticleTableViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    // The labels light up when the cell is selected or highlighted, unless its selection style is
    // None.
    bool lit = (isSelected() || isHighlighted()) && selectionStyle() != SelectionStyle::None;
    _titleLabel->setHighlighted(lit);
    _dateLabel->setHighlighted(lit);
}
