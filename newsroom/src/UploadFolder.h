#pragma once

#include <mutex>
#include <string>

namespace newsroom {

// The folder where the newsroom writes uploads' long parts as they arrive: a
// given one, emptied of what an earlier run left there, or a temporary one
// made when first needed and removed with this.
class UploadFolder {
public:
    UploadFolder() = default;
    ~UploadFolder();
    UploadFolder(const UploadFolder&) = delete;
    UploadFolder& operator=(const UploadFolder&) = delete;

    void use(const std::string& folder);
    // Empty when no folder can be made: long parts are then held in memory.
    std::string path();

private:
    std::mutex _mutex;
    std::string _path;
    bool _temporary = false;
};

}  // namespace newsroom
