#pragma once

#include <string>

namespace platform {

// The temporary files an atomic write makes next to the file it replaces:
// ".<name>.tmp-<pid>-XXXXXX" in the same folder, the pid being the writing
// process's. A process killed in the middle of a write leaves its temporary
// file behind; the process id in the name tells, later, whether its writer
// can still be at work, so that only files of writers that are gone are ever
// removed.
class TemporaryFiles {
public:
    // The mkstemp template for a temporary file that will replace `path`.
    static std::string templateNextTo(const std::string& path);
    // A free name of that form with its six characters filled in.
    static std::string pathNextTo(const std::string& path);

    // True for a name of that form whose writer is another process that has ended.
    static bool isLeftByEndedWriter(const std::string& fileName);

    // Removes, in `folder` and the folders below it (a few levels, links not
    // followed), the regular files whose names say that they were left by a
    // writer that has ended. Answers how many went.
    static int removeLeftovers(const std::string& folder);
};

}  // namespace platform
