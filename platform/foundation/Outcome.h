#pragma once

#include <string>
#include <utility>

namespace platform {

namespace outcome {
// A failure without words of its own still has to read as one.
inline std::string reasonGiven(std::string reason) {
    return reason.empty() ? std::string("failed for an unknown reason") : std::move(reason);
}
}  // namespace outcome

// What an operation that can fail hands back: its value, or the reason why
// there is none. A failure always carries a reason, so "ok" means the same
// everywhere: no reason was given.
//
//     Outcome<Data> read = FileManager::readFile(path);
//     if (!read) { Log::line(read.error); }
template <class T>
struct Outcome {
    T value{};
    std::string error;

    static Outcome success(T value) { return Outcome{std::move(value), {}}; }
    static Outcome failure(std::string reason) { return Outcome{T{}, outcome::reasonGiven(std::move(reason))}; }

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// An operation that answers nothing but whether it was done.
template <>
struct Outcome<void> {
    std::string error;

    static Outcome success() { return Outcome{}; }
    static Outcome failure(std::string reason) { return Outcome{outcome::reasonGiven(std::move(reason))}; }

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

}  // namespace platform
