#pragma once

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
}  // namespace platform
struct Article;
struct StoryCellRow;

// A row of an article list (and a headline of the front page): the title in
// up to three bold lines, above it a small grey line with the article's age
// (and, for blog templates, its category), and a thumbnail on the left.
//
// The layout is chosen once, from the template the cell is made with:
// templates starting with "blogg" have a narrow picture, "blog-list" has no
// picture (nor spinner) at all, and any other template the wide picture.
// setTemplate later changes the name only, never the layout.
class ArticleTableViewCell : public platform::TableViewCell {
public:
    enum class Layout { Blog, BlogList, Wide };

    ArticleTableViewCell(Style style, const std::string& reuseIdentifier, const std::string& cellTemplate,
                         const platform::Value& articleDefines);

    static Layout layoutForTemplate(const std::string& cellTemplate);

    // The formatters every list hands its cells: the feeds' dates in, the
    // day and month in the reader's language out.
    static std::shared_ptr<platform::DateFormatter> makeInputDateFormatter();
    static std::shared_ptr<platform::DateFormatter> makeOutputDateFormatter();

    void setTemplate(const std::string& cellTemplate) { _cellTemplate = cellTemplate; }
    const std::string& cellTemplate() const { return _cellTemplate; }
    Layout layout() const { return _layout; }

    // Shows the row of `article` under the cell's template, its age read and
    // written with the cell's formatters.
    void setArticle(const Article& article);
    // Fills the date line and the title (its label fitted to the text) and
    // remembers the picture address.
    void setRow(const StoryCellRow& row);
    // Shows the picture and stops the spinner.
    void setImage(std::shared_ptr<platform::Image> image);
    void removeImage();
    void startAnimating();
    void stopAnimating();
    // As the row comes on screen: the article's picture when it has one, the
    // spinner while one is still to come.
    void showPictureOrSpinner(const Article& article);

    // The age of a story published at `dateText`, read and written with the
    // cell's formatters (AgeFormatter); empty for a date that cannot be read.
    std::string timeSincePublished(const std::string& dateText) const;

    const std::shared_ptr<platform::DateFormatter>& inputDateFormatter() const { return _inputDateFormatter; }
    void setInputDateFormatter(std::shared_ptr<platform::DateFormatter> formatter);
    const std::shared_ptr<platform::DateFormatter>& outputDateFormatter() const { return _outputDateFormatter; }
    void setOutputDateFormatter(std::shared_ptr<platform::DateFormatter> formatter);

    const std::shared_ptr<platform::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return _dateLabel; }
    // None in the "blog-list" layout.
    const std::shared_ptr<platform::ImageView>& imgView() const { return _imgView; }
    const std::shared_ptr<platform::ActivityIndicatorView>& imageLoadingView() const { return _imageLoadingView; }
    const std::string& imgUrl() const { return _imgUrl; }

    void setSelected(bool selected, bool animated) override;

    static constexpr int pictureTag = 2;
    static constexpr double titleMeasuringHeight = 60;

private:
    void addLabels();
    void addPicture();
    double titleMeasuringWidth() const;

    std::string _cellTemplate;
    Layout _layout;
    std::shared_ptr<platform::Label> _titleLabel;
    std::shared_ptr<platform::Label> _dateLabel;
    std::shared_ptr<platform::ImageView> _imgView;
    std::shared_ptr<platform::ActivityIndicatorView> _imageLoadingView;
    std::string _imgUrl;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;
};
