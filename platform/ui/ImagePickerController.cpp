/*
 * Offers pictures and movies to pick from the files in a SampleMedia folder under the home
 * directory, through a table of names or a camera screen whose shutter picks one of those files.
 * showSource puts one of these screens alone on the navigation stack with a Cancel button, bound
 * weakly back to pickMedia, takePicture and cancel. pickMedia fills PickedMediaInfo with a
 * decoded, size-checked picture or a file address for a movie, then tells the delegate or
 * dismisses itself. An optional hook shared by every picker prepares the folder before each
 * listing.
 */
#include "platform/ui/ImagePickerController.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewController.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

namespace {

// The type comes from the extension, without case: "IMG.JPG" is an image; no dot or any other
// extension gives an empty type, and the file is then never offered.
std::string mediaTypeOfFile(const std::string& name) {
    std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "gif") {
        return PickedMediaInfo::imageType;
    }
    if (extension == "mov" || extension == "mp4" || extension == "m4v") {
        return PickedMediaInfo::movieType;
    }
    return "";
}

// The library: one row per picture or movie.
class MediaList : public TableViewController {
public:
    MediaList(std::vector<std::string> names, std::function<void(const std::string&)> pick)
        : _names(std::move(names)), _pick(std::move(pick)) {
        setTitle(platformString("Photos"));
    }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(_names.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override {
        auto cell = tableView.dequeueReusableCellWithIdentifier("Media");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Media");
        }
        // Rows follow the order of the names given, so a row number indexes _names directly.
        cell->textLabel()->setText(_names[static_cast<std::size_t>(indexPath.row)]);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        _pick(_names[static_cast<std::size_t>(indexPath.row)]);
    }

private:
    std::vector<std::string> _names;
    std::function<void(const std::string&)> _pick;
};

// The camera: what it sees and its shutter.
class CameraScreen : public ViewController {
public:
    explicit CameraScreen(std::function<void()> shoot) : _shoot(std::move(shoot)) {
        setTitle(platformString("Camera"));
    }
    void loadView() override {
        auto view = std::make_shared<View>(Rect(0, 0, 320, 416));
        view->setBackgroundColor(Color::blackColor());
        auto shutter = std::make_shared<Button>(Button::Type::RoundedRect);
        shutter->setFrame(Rect(110, 350, 100, 44));
        shutter->setTitle(platformString("Take Photo"), ControlState::Normal);
        // The block captures a copy of the callback, not the screen.
        auto shoot = _shoot;
        shutter->addTarget(TargetAction::block([shoot](const std::shared_ptr<Object>&) { shoot(); }),
                           ControlEvents::TouchUpInside);
        view->addSubview(shutter);
        setView(view);
    }

private:
    std::function<void()> _shoot;
};

}  // namespace

ImagePickerController::ImagePickerController() = default;

ImagePickerController::~ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(SourceType type) {
    if (type == SourceType::Camera) {
        // The camera exists only where the device's model begins with "iPhone"; the library is
        // always available.
        return Device::currentDevice()->model().rfind("iPhone", 0) == 0;
    }
    return true;
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(SourceType type) {
    // Both media types where the source exists, none where it does not.
    if (!isSourceTypeAvailable(type)) {
        return {};
    }
    return {PickedMediaInfo::imageType, PickedMediaInfo::movieType};
}

std::string ImagePickerController::sampleMediaDirectory() { return FileManager::join(Home::path(), "SampleMedia"); }

namespace {

// A function-local static, so one preparation hook is shared by every picker.
ImagePickerController::LibraryPreparation& libraryPreparation() {
    static ImagePickerController::LibraryPreparation preparation;
    return preparation;
}

}  // namespace

void ImagePickerController::setLibraryPreparation(LibraryPreparation preparation) {
    libraryPreparation() = std::move(preparation);
}

void ImagePickerController::setSourceType(SourceType type) {
    // An unavailable source is refused with a log line and the previous source stays; once the
    // picker has screens, they are rebuilt for the new source.
    if (!isSourceTypeAvailable(type)) {
        Log::line("Image picker: this device has no camera");
        return;
    }
    _sourceType = type;
    if (!viewControllers().empty()) {
        showSource();
    }
}

void ImagePickerController::setMediaTypes(std::vector<std::string> types) {
    // The types filter availableMedia; screens already shown are rebuilt so the list matches.
    _mediaTypes = std::move(types);
    if (!viewControllers().empty()) {
        showSource();
    }
}

std::vector<std::string> ImagePickerController::availableMedia() const {
    std::vector<std::string> names;
    // The hook runs before every listing, so files it adds are seen by the same call.
    if (const LibraryPreparation& prepare = libraryPreparation()) {
        prepare(sampleMediaDirectory());
    }
    for (const auto& name : FileManager::contentsOfDirectory(sampleMediaDirectory())) {
        std::string type = mediaTypeOfFile(name);
        // Only files of a known type that is also among _mediaTypes are offered, in the order the
        // directory listing gives them.
        if (!type.empty() && std::find(_mediaTypes.begin(), _mediaTypes.end(), type) != _mediaTypes.end()) {
            names.push_back(name);
        }
    }
    return names;
}

void ImagePickerController::showSource() {
    // A weak pointer, so the screens and the Cancel button hold no strong reference to the picker.
    std::weak_ptr<ImagePickerController> weak = sharedAs<ImagePickerController>();
    std::shared_ptr<ViewController> root;
    if (_sourceType == SourceType::Camera) {
        root = std::make_shared<CameraScreen>(bindWeak(weak, &ImagePickerController::takePicture));
    } else {
        root = std::make_shared<MediaList>(availableMedia(), bindWeak(weak, &ImagePickerController::pickMedia));
    }
    root->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Cancel, TargetAction::block(bindWeak(weak, &ImagePickerController::cancel))));
    // Replaces the whole stack with the one new screen.
    setViewControllers({root});
}

void ImagePickerController::loadView() {
    NavigationController::loadView();
    // The first screen is built when the view loads; before that, setSourceType and setMediaTypes
    // only store their values.
    if (viewControllers().empty()) {
        showSource();
    }
}

bool ImagePickerController::pickMedia(const std::string& fileName) {
    MainThread::check("ImagePickerController::pickMedia");
    // The folder is listed again so that only a name that is offered now and of an allowed type is
    // accepted; anything else returns false.
    auto names = availableMedia();
    if (std::find(names.begin(), names.end(), fileName) == names.end()) {
        return false;
    }
    std::string path = FileManager::join(sampleMediaDirectory(), fileName);
    PickedMediaInfo info;
    info.mediaType = mediaTypeOfFile(fileName);
    if (info.mediaType == PickedMediaInfo::imageType) {
        info.originalImage = libraryPicture(path, fileName);
        // A picture that cannot be used returns false; libraryPicture has already told the reader.
        if (!info.originalImage) {
            return false;
        }
        if (_allowsEditing) {
            // With editing allowed, the edited image is the original itself.
            info.editedImage = info.originalImage;
        }
    } else {
        info.mediaURL = "file://" + path;
    }
    // Holds the picker alive while the delegate may dismiss and release it.
    auto keep = sharedAs<ImagePickerController>();
    if (auto delegate = _delegate.lock()) {
        delegate->didFinishPickingMediaWithInfo(*this, info);
    } else if (presentingViewController()) {
        dismissModalViewControllerAnimated(true);
    }
    return true;
}

// The shutter takes a photo when photos may be taken, a movie only when
// movies alone may.
bool ImagePickerController::takePicture() {
    if (_sourceType != SourceType::Camera) {
        return false;
    }
    // The names are already filtered by _mediaTypes: the first picture wins, otherwise the first
    // name, which is then a movie; an empty folder returns false.
    auto names = availableMedia();
    auto photo = std::find_if(names.begin(), names.end(), [](const std::string& name) {
        return mediaTypeOfFile(name) == PickedMediaInfo::imageType;
    });
    if (photo != names.end()) {
        return pickMedia(*photo);
    }
    return !names.empty() && pickMedia(names.front());
}

// The phone's own pictures are taken at their own size, however large a
// camera makes them; only beyond largestPictureSide is one refused, and the
// reader is told, as for a file that is no picture.
std::shared_ptr<Image> ImagePickerController::libraryPicture(const std::string& path, const std::string& fileName) {
    auto bytes = FileManager::contentsAtPath(path);
    // The pixel size is read from the file's header before decoding, so an oversized file is
    // refused without being decoded.
    auto size = bytes ? Image::declaredPixelSize(*bytes) : std::nullopt;
    std::shared_ptr<Image> picture;
    // A file that cannot be read or whose size cannot be found is never decoded and is reported as
    // no picture.
    if (size && size->first <= largestPictureSide && size->second <= largestPictureSide) {
        picture = Image::imageWithData(
            *bytes, 1,
            Image::DecodeLimits{static_cast<long long>(largestPictureSide) * largestPictureSide, largestPictureSide,
                                0});
    }
    if (picture) {
        picture->setName(fileName);
        return picture;
    }
    // "Too large" only when the declared size is known and a side exceeds the limit; every other
    // failure, including a decode that fails within the limits, is reported as no picture.
    bool tooLarge = size && (size->first > largestPictureSide || size->second > largestPictureSide);
    Log::line("Image picker: " + fileName +
              (tooLarge ? " is larger than the pictures it takes" : " is no picture it can read"));
    std::string message = tooLarge ? stringWithFormat(platformString("The picture is larger than %@ × %@ pixels."),
                                                      {largestPictureSide, largestPictureSide})
                                   : platformString("The file is no picture that can be read.");
    auto alert = std::make_shared<AlertView>(platformString("The picture cannot be used"), message, nullptr,
                                             platformString("OK"));
    alert->show();
    return nullptr;
}

bool ImagePickerController::cancel() {
    // Tells the delegate, or dismisses the picker when it has none and was presented, and always
    // returns true.
    MainThread::check("ImagePickerController::cancel");
    auto keep = sharedAs<ImagePickerController>();
    if (auto delegate = _delegate.lock()) {
        delegate->imagePickerControllerDidCancel(*this);
    } else if (presentingViewController()) {
        dismissModalViewControllerAnimated(true);
    }
    return true;
}

}  // namespace platform
