// The prelude every page's heap loads as bytecode made at build time.

#include "platform/ui/WebScriptPrelude.h"

#include <duktape.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Bytecode left over from an earlier source, or made by another Duktape,
// would give pages a window and document that the source no longer says.
TEST(WebScriptPreludeTest, TheBuiltBytecodeIsTheSourceCompiledByThisDuktape) {
    duk_context* context = duk_create_heap_default();
    ASSERT_NE(context, nullptr);
    const char* source = platform::WebScriptPrelude::source();
    duk_push_string(context, platform::WebScriptPrelude::sourceName);
    ASSERT_EQ(duk_pcompile_lstring_filename(context, DUK_COMPILE_EVAL, source, std::strlen(source)), 0)
        << duk_safe_to_string(context, -1);
    duk_dump_function(context);
    duk_size_t size = 0;
    const char* bytes = static_cast<const char*>(duk_get_buffer(context, -1, &size));
    std::string compiledNow(bytes, size);
    duk_destroy_heap(context);
    EXPECT_FALSE(platform::WebScriptPrelude::bytecode().empty());
    EXPECT_TRUE(platform::WebScriptPrelude::bytecode() == compiledNow);
}

}  // namespace
