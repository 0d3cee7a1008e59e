#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ImagePickerControllerDelegate.h"
#include "platform/ui/NavigationController.h"

namespace platform {

// The platform's picker of pictures and movies, shown modally. This phone's
// pictures and movies are the files of the sample media folder in the home
// (<home>/SampleMedia: .jpg, .jpeg, .png and .gif pictures, .mov, .mp4 and .m4v
// movies). The photo library lists them as rows to tap; the camera, where the
// device has one, takes the first picture among them ("Take Photo"), or the
// first movie when only movies are asked for. The phone's pictures are taken
// whole, up to largestPictureSide pixels a side; a larger one, or a file that
// is no picture, is refused with an alert.
class ImagePickerController : public NavigationController {
public:
    enum class SourceType { PhotoLibrary, Camera, SavedPhotosAlbum };
    static constexpr int largestPictureSide = 8192;

    ImagePickerController();
    ~ImagePickerController() override;

    // The camera only on devices whose model is an "iPhone"; the library always.
    static bool isSourceTypeAvailable(SourceType type);
    static std::vector<std::string> availableMediaTypesForSourceType(SourceType type);
    static std::string sampleMediaDirectory();  // <home>/SampleMedia
    // Run on the sample media folder before the picker first lists it (a new
    // phone's library is filled then, not when the program starts). None by
    // default.
    using LibraryPreparation = std::function<void(const std::string& folder)>;
    static void setLibraryPreparation(LibraryPreparation preparation);

    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<ImagePickerControllerDelegate>& delegate) { _delegate = delegate; }

    SourceType sourceType() const { return _sourceType; }
    void setSourceType(SourceType type);  // an unavailable source is refused
    const std::vector<std::string>& mediaTypes() const { return _mediaTypes; }
    void setMediaTypes(std::vector<std::string> types);
    bool allowsEditing() const { return _allowsEditing; }
    void setAllowsEditing(bool allows) { _allowsEditing = allows; }
    bool showsCameraControls() const { return _showsCameraControls; }
    void setShowsCameraControls(bool shows) { _showsCameraControls = shows; }

    // The file names the reader can pick from now.
    std::vector<std::string> availableMedia() const;

    // What the reader does; each answers whether something was picked or cancelled.
    bool pickMedia(const std::string& fileName);
    bool takePicture();  // the camera
    bool cancel();

    void loadView() override;

private:
    void showSource();
    static std::shared_ptr<Image> libraryPicture(const std::string& path, const std::string& fileName);

    std::weak_ptr<ImagePickerControllerDelegate> _delegate;
    SourceType _sourceType = SourceType::PhotoLibrary;
    std::vector<std::string> _mediaTypes = {PickedMediaInfo::imageType};
    bool _allowsEditing = false;
    bool _showsCameraControls = true;
};

}  // namespace platform
