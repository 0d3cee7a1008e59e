// Compiles the web view's script prelude (platform/ui/WebScriptPrelude) with
// the Duktape the program links and writes its bytecode as the C++ source of
// WebScriptPrelude::bytecode().
//
//   CompileWebScriptPrelude OUTPUT.cpp
#include <duktape.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/ui/WebScriptPrelude.h"

namespace {

// Writes the bytecode as a C++ source file: the bytes become decimal entries of an 8-byte-aligned
// constexpr array, and WebScriptPrelude::bytecode() returns a string_view over it. Any earlier
// output is truncated, and the result is whether the stream is still good after flushing.
bool writeSource(const char* path, const unsigned char* bytes, duk_size_t size) {
    std::ofstream out(path, std::ios::trunc);
    out << "// Made by cmake/tools/CompileWebScriptPrelude.cpp from platform/ui/WebScriptPrelude.cpp.\n"
           "#include \"platform/ui/WebScriptPrelude.h\"\n\n"
           "namespace platform {\n\nnamespace {\n\n"
           "alignas(8) constexpr unsigned char compiledPrelude[] = {";
    for (duk_size_t index = 0; index < size; ++index) {
        // A new indented line starts at every sixteenth byte, the first included; each entry is
        // followed by a comma, which a C++ array initializer allows after the last element too.
        out << (index % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(bytes[index]) << ",";
    }
    out << "\n};\n\n}  // namespace\n\n"
           "std::string_view WebScriptPrelude::bytecode() {\n"
           "    return {reinterpret_cast<const char*>(compiledPrelude), sizeof compiledPrelude};\n"
           "}\n\n}  // namespace platform\n";
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 is for a wrong argument count; every other failure exits with 1.
    if (argc != 2) {
        std::cerr << "usage: CompileWebScriptPrelude OUTPUT.cpp\n";
        return 2;
    }
    duk_context* context = duk_create_heap_default();
    if (!context) {
        std::cerr << "CompileWebScriptPrelude: no Duktape heap\n";
        return 1;
    }
    const char* source = platform::WebScriptPrelude::source();
    // The file name is pushed first because duk_pcompile_lstring_filename takes it from the top of
    // the stack; on failure the error is left at index -1.
    duk_push_string(context, platform::WebScriptPrelude::sourceName);
    if (duk_pcompile_lstring_filename(context, DUK_COMPILE_EVAL, source, std::strlen(source)) != 0) {
        std::cerr << "CompileWebScriptPrelude: the prelude does not compile: " << duk_safe_to_string(context, -1)
                  << "\n";
        duk_destroy_heap(context);
        return 1;
    }
    // Replaces the compiled function on the stack top with a buffer of its bytecode, which the
    // next lines read.
    duk_dump_function(context);
    duk_size_t size = 0;
    const auto* bytes = static_cast<const unsigned char*>(duk_get_buffer(context, -1, &size));
    bool written = writeSource(argv[1], bytes, size);
    // The heap is destroyed only after writeSource, because `bytes` points into a buffer the heap
    // owns.
    duk_destroy_heap(context);
    if (!written) {
        std::cerr << "CompileWebScriptPrelude: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
