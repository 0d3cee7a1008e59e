/*
 * Wraps POSIX calls and std::filesystem in static file operations that answer failure as a value
 * instead of throwing. Reads and status checks go straight to the system. The atomic write creates
 * a temporary file beside the target through TemporaryFiles, writes it, flushes it and renames it
 * over the target, then flushes the folder so the rename survives a crash. Functions returning
 * Outcome carry a readable reason built from errno or an error_code, and the overloads taking a
 * string pointer hand back that same reason through reported. When a rename crosses file systems,
 * moveItem falls back on copyItem followed by removeItem.
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/foundation/TemporaryFiles.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using Done = Outcome<void>;

// The reason of a failure for callers that keep it in a string of their own.
template <class Result>
bool reported(const Result& outcome, std::string* error) {
    // The string is written only on failure and only when a pointer was given, so on success it
    // keeps whatever the caller had in it.
    if (!outcome && error) {
        *error = outcome.error;
    }
    return outcome.ok();
}

// Reads errno at the moment of the call, so a message must be built before any close or unlink
// that could change it; readFile builds its reason before closing for this reason.
std::string lastSystemError() { return std::error_code(errno, std::generic_category()).message(); }

std::string parentFolder(const std::string& path) {
    std::string parent = fs::path(path).parent_path().string();
    // A bare file name has no parent: "notes.txt" yields an empty parent, answered as "." so the
    // folder can still be opened and flushed.
    return parent.empty() ? "." : parent;
}

bool writeAll(int descriptor, const char* bytes, std::size_t length) {
    // write may take fewer bytes than asked, so the loop moves past what was taken and writes the
    // rest. An interrupted call (EINTR) is retried; any other error stops with errno left for
    // lastSystemError.
    while (length > 0) {
        ssize_t written = ::write(descriptor, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// The rename itself must reach the disk too, or a crash can bring the old
// file back after the new one was reported written.
void flushFolder(const std::string& folder) {
    // Opening the folder read-only is what lets fsync reach it. Failures here are ignored because
    // the file is already written and renamed by the time this runs.
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

Done writeAtomicallyBytes(const std::string& path, const char* bytes, std::size_t length) {
    // A path ending in "/" names a folder, not a file, so nothing is written.
    if (path.empty() || path.back() == '/') {
        return Done::failure("no file name in \"" + path + "\"");
    }
    std::string folder = parentFolder(path);
    // The temporary sits in the same folder as the target so that the later rename stays within
    // one file system, where it replaces the target in a single step.
    std::string temporary = TemporaryFiles::templateNextTo(path);
    // mkostemp fills in the template's placeholder characters in place and creates the file
    // exclusively, which is why the string's own buffer is passed.
    int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return Done::failure("cannot create a file in " + folder + ": " + lastSystemError());
    }
    // The steps short-circuit. The mode is set to 0644 because mkostemp creates the file readable
    // by its owner only, and fsync puts the bytes on disk before the rename can expose them.
    bool written = writeAll(descriptor, bytes, length) && ::fchmod(descriptor, 0644) == 0 && ::fsync(descriptor) == 0;
    // The reason is taken now, while errno still belongs to the step that failed.
    std::string failure = written ? std::string() : lastSystemError();
    // A failing close counts only when everything before it succeeded, so the first reason is the
    // one reported.
    if (::close(descriptor) != 0 && written) {
        written = false;
        failure = lastSystemError();
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        failure = lastSystemError();
    }
    // On any failure the temporary is unlinked, so the target keeps its old contents and no stray
    // file stays in the folder.
    if (!written) {
        ::unlink(temporary.c_str());
        return Done::failure("cannot write " + path + ": " + failure);
    }
    // The rename has already succeeded here; flushing the folder makes it durable, but the flush's
    // result does not change the answer.
    flushFolder(folder);
    return Done::success();
}

}  // namespace

bool FileManager::fileExists(const std::string& path) {
    struct stat status;
    // stat follows symbolic links, so a link whose target is gone counts as absent. An empty path
    // answers false without a system call.
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

bool FileManager::isDirectory(const std::string& path) {
    struct stat status;
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Outcome<Data> FileManager::readFile(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return Outcome<Data>::failure("cannot open " + path + ": " + lastSystemError());
    }
    struct stat status;
    // Opening a folder read-only succeeds, so fstat is what tells a folder apart. If fstat itself
    // fails, the read is attempted anyway.
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return Outcome<Data>::failure(path + " is a folder");
    }
    Data bytes;
    // The file is read in 64 KiB chunks until read answers 0, so no size from stat is needed to
    // read it whole.
    std::uint8_t buffer[65536];
    while (true) {
        ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::string reason = "cannot read " + path + ": " + lastSystemError();
            ::close(descriptor);
            return Outcome<Data>::failure(reason);
        }
        if (count == 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    ::close(descriptor);
    return Outcome<Data>::success(std::move(bytes));
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path) {
    Outcome<Data> read = readFile(path);
    return read ? std::optional<Data>(std::move(read.value)) : std::nullopt;
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path, std::string* error) {
    Outcome<Data> read = readFile(path);
    return reported(read, error) ? std::optional<Data>(std::move(read.value)) : std::nullopt;
}

Outcome<void> FileManager::writeAtomically(const std::string& path, const Data& bytes) {
    // Data holds uint8_t bytes; viewing them as char lets both overloads share one writer.
    return writeAtomicallyBytes(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Outcome<void> FileManager::writeAtomically(const std::string& path, std::string_view bytes) {
    return writeAtomicallyBytes(path, bytes.data(), bytes.size());
}

bool FileManager::writeAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    return reported(writeAtomically(path, bytes), error);
}

std::optional<Date> FileManager::modificationDate(const std::string& path) {
    struct stat status;
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    // Whole seconds plus nanoseconds as a fraction: tv_sec 100 and tv_nsec 250000000 give 100.25.
    return Date(static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9);
}

bool FileManager::setModificationDate(const std::string& path, Date date) {
    double seconds = date.timeIntervalSince1970();
    double whole = std::floor(seconds);
    decltype(stat::st_mtim) times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT in the first slot leaves the access time as it is; only the second slot, the
    // modification time, is set.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(whole);
    // floor keeps the nanosecond part non-negative: 100.25 gives 100 s and 250000000 ns, and -0.5
    // gives -1 s and 500000000 ns. A fraction that rounds up to 1000000000 is held at 999999999,
    // the largest value utimensat accepts.
    times[1].tv_nsec = std::min(999999999L, static_cast<long>(std::lround((seconds - whole) * 1e9)));
    // Flags 0 make utimensat follow a symbolic link and change its target.
    return !path.empty() && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::optional<std::uint64_t> FileManager::fileSize(const std::string& path) {
    struct stat status;
    // Only regular files have a size here; a folder, a missing path or an empty path answers
    // nothing.
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

std::vector<std::string> FileManager::contentsOfDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code failure;
    fs::directory_iterator entries(path, failure);
    if (failure) {
        return names;
    }
    // An error while stepping stops the listing and keeps the names gathered so far. The iterator
    // never yields "." or "..".
    for (fs::directory_iterator end; entries != end; entries.increment(failure)) {
        if (failure) {
            break;
        }
        names.push_back(entries->path().filename().string());
    }
    // Sorted by byte value, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

Outcome<void> FileManager::createDirectory(const std::string& path) {
    if (path.empty()) {
        return Done::failure("no folder name");
    }
    std::error_code failure;
    // The result of create_directories is not used on its own. Success is judged by whether a
    // folder stands at the path afterwards, so a folder that already existed counts as done.
    fs::create_directories(path, failure);
    if (isDirectory(path)) {
        return Done::success();
    }
    // If a plain file occupies the path, create_directories may report no error code; the message
    // then names that case.
    return Done::failure("cannot create " + path + ": " +
                         (failure ? failure.message() : std::string("a file is in the way")));
}

bool FileManager::removeItem(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code failure;
    std::uintmax_t removed = fs::remove_all(path, failure);
    // remove_all answers how many entries it removed, so a missing path gives 0 and therefore
    // false even though nothing failed.
    return !failure && removed > 0;
}

Outcome<void> FileManager::moveItem(const std::string& from, const std::string& to) {
    struct stat status;
    // lstat checks the source itself, so a symbolic link, even one whose target is gone, can still
    // be moved.
    if (::lstat(from.c_str(), &status) != 0) {
        return Done::failure("cannot move " + from + ": " + lastSystemError());
    }
    // lstat also sees a dangling link at the destination, which refuses the move just as an
    // existing file does.
    if (::lstat(to.c_str(), &status) == 0) {
        return Done::failure("cannot move " + from + ": " + to + " exists");
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return Done::success();
    }
    // EXDEV means the two paths lie on different file systems; rename cannot handle that case, but
    // a copy can.
    if (errno != EXDEV) {
        return Done::failure("cannot move " + from + " to " + to + ": " + lastSystemError());
    }
    // Across file systems: a copy, then the original goes.
    Done copied = copyItem(from, to);
    if (!copied) {
        return copied;
    }
    // If removing the source fails after a successful copy, both copies stay and the failure says
    // so.
    if (!removeItem(from)) {
        return Done::failure("cannot move " + from + ": it was copied to " + to + " but stays");
    }
    return Done::success();
}

bool FileManager::moveItem(const std::string& from, const std::string& to, std::string* error) {
    return reported(moveItem(from, to), error);
}

Outcome<void> FileManager::copyItem(const std::string& from, const std::string& to) {
    struct stat status;
    if (::lstat(to.c_str(), &status) == 0) {
        return Done::failure("cannot copy " + from + ": " + to + " exists");
    }
    std::error_code failure;
    // recursive copies a folder with everything in it; copy_symlinks copies links as links instead
    // of the files they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, failure);
    if (failure) {
        return Done::failure("cannot copy " + from + " to " + to + ": " + failure.message());
    }
    return Done::success();
}

std::string FileManager::join(const std::string& folder, const std::string& name) {
    // ("", "a") gives "a"; ("/data/", "a") and ("/data", "a") both give "/data/a". A name starting
    // with "/" is not treated specially.
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

}  // namespace platform
