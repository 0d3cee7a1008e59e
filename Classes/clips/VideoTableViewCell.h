#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ActivityIndicatorView;
class DateFormatter;
class Image;
class ImageView;
class Label;
class TableView;
struct IndexPath;
}  // namespace platform
struct StoryCellRow;
struct Video;

// A clip's row in the video lists and the front page's headline section: the
// title in up to three bold lines beside a 116 by 65 thumbnail, a small grey
// line with the clip's age above it, and a spinner over the thumbnail that
// runs until a picture is shown. The first time a clip's thumbnail is
// recorded in the screen's image dictionary the cell lays the play badge
// over it.
class VideoTableViewCell : public platform::TableViewCell {
public:
    using ImageDictionary = std::map<std::string, std::shared_ptr<platform::Image>>;

    VideoTableViewCell(Style style, const std::string& reuseIdentifier, const platform::Value& articleDefines);

    // Shows the row of `video`, its age read and written with the cell's formatters.
    void setVideo(const Video& video);
    // The title (its label fitted to the text), the age line and the picture address.
    void setRow(const StoryCellRow& row);
    // The clip with its picture: the one it has, or the placeholder when it
    // has no picture address. False when its picture is still to be fetched.
    bool showVideoWithPicture(const Video& video);
    void setImage(std::shared_ptr<platform::Image> image);
    void removeImage();
    void startAnimating();
    void stopAnimating();
    void showImageAndAddToList(ImageDictionary& imageDictionary, const Video& video);
    // The thumbnail downloaded for `video`, shown in its row at `indexPath`
    // when that row is on screen; bytes that are no picture leave the row
    // its placeholder.
    static void showDownloadedThumbnail(platform::TableView& tableView, const platform::IndexPath& indexPath,
                                        const Video& video, ImageDictionary& imageDictionary);

    std::string timeSincePublished(const std::string& dateText) const;

    void setInputDateFormatter(std::shared_ptr<platform::DateFormatter> formatter);
    void setOutputDateFormatter(std::shared_ptr<platform::DateFormatter> formatter);

    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return _dateLabel; }
    const std::shared_ptr<platform::ImageView>& thumbnailView() const { return _thumbnailView; }
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return _spinner; }
    const std::string& imgUrl() const { return _imgUrl; }

    void setSelected(bool selected, bool animated) override;

    static constexpr int thumbnailTag = 2;
    static constexpr const char* playBadgeName = "icon_videoclip.png";

private:
    std::shared_ptr<platform::Label> _titleLabel;
    std::shared_ptr<platform::Label> _dateLabel;
    std::shared_ptr<platform::ImageView> _thumbnailView;
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    std::string _imgUrl;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;
};
