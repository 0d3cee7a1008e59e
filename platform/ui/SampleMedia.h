#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The pictures and movie a new phone's library holds (ImagePickerController's
// sample media folder), made on the spot: a wide picture, a tall one and a
// movie of a few megabytes. A library that already has files is left as it is.
class SampleMedia {
public:
    static constexpr const char* widePicture = "harbour.jpg";
    static constexpr const char* tallPicture = "lighthouse.jpg";
    static constexpr const char* movie = "ferry.mp4";
    static constexpr std::size_t movieSize = 3 * 1024 * 1024 + 517;

    static void fillIfMissing(const std::string& folder);
};

}  // namespace platform
