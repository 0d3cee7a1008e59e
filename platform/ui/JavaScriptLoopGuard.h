#pragma once

#include <string>
#include <string_view>

namespace platform {

// Makes page scripts stoppable. Debian's Duktape is built without its
// interrupt counter (DUK_USE_INTERRUPT_COUNTER, and so DUK_USE_EXEC_TIMEOUT_CHECK,
// are off in its duk_config.h), so nothing can stop a running script from
// outside. Instead every script is rewritten before it is compiled so that each
// turn of each loop first calls a function of ours, which can throw:
//
//   while (c) …        → while (TURN() && (c)) …      (do … while (c) alike)
//   for (a; c; b) …    → for (a; TURN() && (c); b) …   (for (;;) → for (; TURN(); ))
//
// for-in loops end by themselves and are left alone; runaway recursion ends at
// Duktape's own call depth limit. The rewrite reads the source as tokens
// (strings, comments and regular expression literals are skipped whole), keeps
// every line where it was, and turns the HTML comment markers that old pages
// put around their scripts ("<!--", "-->" at the start of a line) into line
// comments, as browsers read them.
class JavaScriptLoopGuard {
public:
    static std::string instrument(std::string_view source, std::string_view turnFunction);
};

}  // namespace platform
