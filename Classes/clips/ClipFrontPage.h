#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/clips/VideoScreenSupport.h"
#include "Classes/clips/VideoTableViewCell.h"
#include "Classes/frontpage/FrontPagePipeline.h"
#include "platform/foundation/Value.h"

namespace platform {
class DateFormatter;
class ViewController;
}  // namespace platform

// What the two clip front pages (the Video and Programs tabs) do alike with
// the document their `FrontPagePipeline` holds: a `Video` record per
// headline (its thumbnail address with ".jpg" replaced by "imagePostfix"),
// the age texts of the headlines, the thumbnails the cells loaded, and what
// a tap opens: a category its clip list, a headline its clip and, with the
// detail button or after playing, its details. A tap holds further taps
// until the screen is shown again, or until the clip it asked for turns out
// not to play. Main thread only.
class ClipFrontPage {
public:
    using Videos = VideoScreenSupport::Videos;

    explicit ClipFrontPage(platform::Value moduleDefines);

    // Where the front page comes from and how long it is kept, from the module's
    // defines and the screen's own (`screenDefines`: its module's plist).
    FrontPagePipeline::Settings pipelineSettings(const platform::Value& screenDefines) const;

    // After the document changed.
    void prepareRecords(const FrontPagePipeline& frontPage, const std::string& imagePostfix);

    // A row that is not there opens nothing (and a category row frees the rows).
    void openCategory(platform::ViewController& screen, const FrontPagePipeline& frontPage, int row,
                      const std::string& backTitle);
    void showDetails(platform::ViewController& screen, const FrontPagePipeline& frontPage, int row,
                     bool animated) const;
    // Asks for the headline's clip; the rows answer again when it cannot be asked for.
    void playHeadlineClip(int row);
    // The page view of a headline that played to its end.
    void trackPlayedHeadline(const FrontPagePipeline& frontPage, int row) const;

    std::string timeSincePublished(const std::string& dateText) const;

    void lockSelection() { _selectionLocked = true; }
    void unlockSelection() {
        _selectionLocked = false;
        _waitingForProgId.reset();
    }
    // The programme a headline tap asked for, until the rows are free again.
    std::optional<int> waitingForProgId() const { return _selectionLocked ? _waitingForProgId : std::nullopt; }
    void setSelectedRow(int row) { _selectedRow = row; }

    const platform::Value& moduleDefines() const { return _moduleDefines; }
    const Videos& headlineItems() const { return _headlineItems; }
    const std::shared_ptr<VideoTableViewCell::ImageDictionary>& imageDictionary() const { return _imageDictionary; }
    const std::shared_ptr<platform::DateFormatter>& inputDateFormatter() const { return _inputDateFormatter; }
    const std::shared_ptr<platform::DateFormatter>& outputDateFormatter() const { return _outputDateFormatter; }
    bool isSelectionLocked() const { return _selectionLocked; }
    int selectedRow() const { return _selectedRow; }

private:
    platform::Value _moduleDefines;
    Videos _headlineItems;
    std::shared_ptr<VideoTableViewCell::ImageDictionary> _imageDictionary;
    std::shared_ptr<platform::DateFormatter> _inputDateFormatter;
    std::shared_ptr<platform::DateFormatter> _outputDateFormatter;
    bool _selectionLocked = false;
    std::optional<int> _waitingForProgId;
    int _selectedRow = 0;
};
