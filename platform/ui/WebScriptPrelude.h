#pragma once

#include <string_view>

namespace platform {

// The script every page's heap runs before the page's own: the page's window
// and document, in ES5, as a function of the native functions `n` and the
// global object; it answers the hooks the context calls from outside (load,
// events).
//
// Compiling it costs more than a whole front page's scripts, so the build
// compiles it once (cmake/tools/CompileWebScriptPrelude.cpp) and every heap
// loads that bytecode instead; a heap that cannot load it compiles the source.
class WebScriptPrelude {
public:
    // The file name the compiled prelude carries in its error messages.
    static constexpr const char* sourceName = "prelude";

    static const char* source();
    // Duktape bytecode (duk_dump_function) of `source()` compiled as eval
    // code under `sourceName`, by the Duktape this program is linked with.
    static std::string_view bytecode();
};

}  // namespace platform
