/*
 * Builds a clip's row: a bold title of up to three lines, a small grey age line, a thumbnail with
 * a spinner running over it, and a highlight background when the article defines give one.
 * setVideo turns a clip into a StoryCellRow, and setRow puts that row's text on the labels and
 * fits the title label's height to its text. Pictures reach the thumbnail only through setImage,
 * which also stops the spinner. The screen's image dictionary and the thumbnail's subviews
 * together keep the play badge from being added twice.
 */
#include "Classes/clips/VideoTableViewCell.h"

#include "Classes/frontpage/AgeFormatter.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/frontpage/StoryCellRow.h"
#include "Classes/feeds/Video.h"
#include "Classes/shared/DefinesColor.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/TextMeasurement.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {

// The title label's width, also the width the title is measured at, so the measured height matches
// how the label wraps.
constexpr double titleWidth = 155;
// The height bound passed when measuring the title; it equals the label's starting height of 60.
constexpr double titleMeasuringHeight = 60;

}  // namespace

VideoTableViewCell::VideoTableViewCell(Style style, const std::string& reuseIdentifier, const Value& articleDefines)
    : TableViewCell(style, reuseIdentifier),
      _inputDateFormatter(ArticleTableViewCell::makeInputDateFormatter()),
      _outputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter()) {
    // x 126 puts the title 6 points right of the thumbnail, which ends at 4 + 116 = 120.
    _titleLabel = std::make_shared<Label>(Rect(126, 10, titleWidth, 60));
    _titleLabel->setNumberOfLines(3);
    _titleLabel->setFont(Font::boldSystemFontOfSize(15));
    _titleLabel->setLineBreakMode(LineBreakMode::TailTruncation);
    _titleLabel->setBackgroundColor(Color::clearColor());
    // The white highlighted colours take effect through setSelected, which highlights both labels
    // while the row is lit.
    _titleLabel->setHighlightedTextColor(Color::whiteColor());
    addSubview(_titleLabel);

    _dateLabel = std::make_shared<Label>(Rect(126, 0, 170, 15));
    _dateLabel->setFont(Font::systemFontOfSize(10));
    _dateLabel->setTextColor(Color::grayColor());
    _dateLabel->setBackgroundColor(Color::clearColor());
    _dateLabel->setHighlightedTextColor(Color::whiteColor());
    addSubview(_dateLabel);

    _thumbnailView = std::make_shared<ImageView>(Rect(4, 4, 116, 65));
    _thumbnailView->setContentMode(ContentMode::ScaleAspectFill);
    _thumbnailView->setClipsToBounds(true);
    // The thumbnail carries thumbnailTag (2), so it can be found in the cell's view tree by tag.
    _thumbnailView->setTag(thumbnailTag);
    addSubview(_thumbnailView);

    // Placed at 40,20 and 44 points square, the spinner sits inside the thumbnail's 4..120 by
    // 4..69 area.
    _spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    _spinner->setFrame(Rect(40, 20, 44, 44));
    _spinner->setHidesWhenStopped(true);
    addSubview(_spinner);
    // Started at once, so a new cell shows loading until some setImage call stops it.
    _spinner->startAnimating();

    // Without a "highlight" key the cell keeps the default selected background.
    if (auto highlight = DefinesColor::colorFromKeysIfPresent(articleDefines, "highlight")) {
        auto selectedBackground = std::make_shared<View>();
        selectedBackground->setBackgroundColor(*highlight);
        setSelectedBackgroundView(selectedBackground);
    }
}

void VideoTableViewCell::setVideo(const Video& video) {
    // The age text comes from the cell's own formatters, so replacing one of them changes the next
    // row shown.
    setRow(StoryCellRow::forVideo(video, timeSincePublished(video.date)));
}

void VideoTableViewCell::setRow(const StoryCellRow& row) {
    _dateLabel->setText(row.subtitle);
    _titleLabel->setText(row.title);
    double height = 0;
    // An empty title is not measured: its height stays 0 and the label's frame becomes 5 points
    // high.
    if (!row.title.empty()) {
        height = TextMeasurement::sizeWithFont(row.title, _titleLabel->font().measurementFont(), titleWidth,
                                               titleMeasuringHeight, _titleLabel->lineBreakMode())
                     .height;
    }
    Rect frame = _titleLabel->frame();
    // Only the height changes; x, y and width stay as set in the constructor.
    _titleLabel->setFrame(Rect(frame.x(), frame.y(), frame.width(), height + 5));
    _imgUrl = row.pictureAddress;
}

// The three cases: with a picture, it is shown and the answer is true. With an address but no
// picture, the spinner keeps running and the answer is false, so the caller fetches. With neither,
// the placeholder is shown and the answer is true.
bool VideoTableViewCell::showVideoWithPicture(const Video& video) {
    setVideo(video);
    if (video.image) {
        setImage(video.image);
    } else if (!video.imageURLString.empty()) {
        return false;
    } else {
        setImage(Image::named("placeholder.png"));
    }
    return true;
}

void VideoTableViewCell::setImage(std::shared_ptr<Image> image) {
    // A null image also stops the spinner.
    _thumbnailView->setImage(std::move(image));
    stopAnimating();
}

// Unlike setImage, this leaves the spinner as it is.
void VideoTableViewCell::removeImage() { _thumbnailView->setImage(nullptr); }

void VideoTableViewCell::startAnimating() { _spinner->startAnimating(); }

void VideoTableViewCell::stopAnimating() { _spinner->stopAnimating(); }

void VideoTableViewCell::showImageAndAddToList(ImageDictionary& imageDictionary, const Video& video) {
    // An address already in the dictionary means this thumbnail was handled before, so neither a
    // badge nor an entry is added.
    if (imageDictionary.count(video.imageURLString)) {
        return;
    }
    // A reused cell's thumbnail still holds its badge, so the empty-subviews check keeps it from
    // getting a second one.
    if (_thumbnailView->subviews().empty()) {
        auto badge = std::make_shared<ImageView>(Image::named(playBadgeName));
        badge->setFrame(Rect(85, 35, 26, 26));
        _thumbnailView->addSubview(badge);
    }
    // A clip without a picture is not recorded, so a later call for it goes through again; the
    // subviews check still prevents a second badge.
    if (video.image) {
        imageDictionary[video.imageURLString] = video.image;
    }
}

void VideoTableViewCell::showDownloadedThumbnail(TableView& tableView, const IndexPath& indexPath, const Video& video,
                                                 ImageDictionary& imageDictionary) {
    auto cell = std::dynamic_pointer_cast<VideoTableViewCell>(tableView.cellForRowAtIndexPath(indexPath));
    // No cell means the row is off screen or shows another kind of cell; the download is then not
    // shown here.
    if (!cell) {
        return;
    }
    // A download that gave no picture leaves the row with the placeholder instead of an empty
    // thumbnail.
    cell->setImage(video.image ? video.image : Image::named("placeholder.png"));
    cell->showImageAndAddToList(imageDictionary, video);
}

std::string VideoTableViewCell::timeSincePublished(const std::string& dateText) const {
    return AgeFormatter::timeSincePublished(dateText, *_inputDateFormatter, *_outputDateFormatter);
}

void VideoTableViewCell::setInputDateFormatter(std::shared_ptr<DateFormatter> formatter) {
    // A null formatter is ignored, so timeSincePublished always has a formatter to dereference.
    if (formatter) {
        _inputDateFormatter = std::move(formatter);
    }
}

void VideoTableViewCell::setOutputDateFormatter(std::shared_ptr<DateFormatter> formatter) {
    if (formatter) {
        _outputDateFormatter = std::move(formatter);
    }
}

void VideoTableViewCell::setSelected(bool selected, bool animated) {
    // The base class runs first, so isSelected() below already reflects the new state.
    TableViewCell::setSelected(selected, animated);
    // The row is lit when selected or highlighted, except when the selection style is None.
    bool lit = (isSelected() || isHighlighted()) && selectionStyle() != SelectionStyle::None;
    _titleLabel->setHighlighted(lit);
    _dateLabel->setHighlighted(lit);
}
