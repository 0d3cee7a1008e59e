#pragma once

#include <memory>
#include <string>

namespace platform {

class Image;
class ImagePickerController;

// What the reader picked: a picture or a movie.
struct PickedMediaInfo {
    static constexpr const char* imageType = "public.image";
    static constexpr const char* movieType = "public.movie";

    std::string mediaType;
    std::shared_ptr<Image> originalImage;  // pictures
    std::shared_ptr<Image> editedImage;    // pictures, when editing is allowed
    std::string mediaURL;                  // movies: a file address
};

// Hears how the reader left the picker. The picker stays on screen: the
// delegate dismisses it.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(ImagePickerController& picker, const PickedMediaInfo& info) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) {}
};

}  // namespace platform
