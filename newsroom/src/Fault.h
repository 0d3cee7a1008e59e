#pragma once

#include <optional>
#include <string>

namespace newsroom {

// A way for the newsroom to misbehave on one host and path, for tests and
// demonstrations.
struct Fault {
    enum class Kind {
        None,
        Down,            // the connection closes without an answer
        Slow,            // the answer starts `milliseconds` late
        ServerError,     // status 500 with a short error page
        CutOff,          // declares a longer "Content-Length" and closes halfway
        Truncated,       // status 200 with only the first half of the body, honestly sized:
                         // a document whose writer broke off
        Garbage,         // status 200, the body replaced by bytes that mean nothing
        NoLastModified,  // the answer lacks "Last-Modified"
        Held,            // the answer waits until the fault is lifted (or the newsroom stops)
        RedirectLoop,    // status 302 sending the client back to the address it asked for
        Endless,         // status 200, the body sent over and over without end (no "Content-Length")
        WrongKind,       // status 200 with a well-formed document of another kind: an RSS feed,
                         // or, in place of an RSS feed, a property list
    };

    Kind kind = Kind::None;
    int milliseconds = 0;
    // Requests on the route answered as usual before the fault sets in: a
    // service that goes down part-way through a run of requests.
    int spared = 0;

    static Fault down() { return {Kind::Down}; }
    static Fault slow(int milliseconds) { return {Kind::Slow, milliseconds}; }
    static Fault serverError() { return {Kind::ServerError}; }
    static Fault cutOff() { return {Kind::CutOff}; }
    static Fault truncated() { return {Kind::Truncated}; }
    static Fault garbage() { return {Kind::Garbage}; }
    static Fault noLastModified() { return {Kind::NoLastModified}; }
    static Fault held() { return {Kind::Held}; }
    static Fault redirectLoop() { return {Kind::RedirectLoop}; }
    static Fault endless() { return {Kind::Endless}; }
    static Fault wrongKind() { return {Kind::WrongKind}; }
    Fault after(int requests) const {
        Fault later = *this;
        later.spared = requests;
        return later;
    }

    // "down", "slow:1500", "500", "cut-off", "truncated", "garbage", "no-last-modified", "held", "redirect-loop",
    // "endless", "wrong-kind", "none";
    // any but "none" may end in ":after:N" (the first N requests are spared).
    static std::optional<Fault> parse(const std::string& text);
    std::string name() const;

    bool operator==(const Fault&) const = default;

private:
    std::string nameOfKind() const;
};

}  // namespace newsroom
