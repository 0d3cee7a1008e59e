/*
 * Loads libcurl at run time with dlopen and fills Libcurl's function pointers with dlsym, so the
 * library and its dependencies are mapped only when get() is first called. The table is built in a
 * function-local static, which C++ initialises once even under concurrent calls. Failing to open
 * the library or to find any one symbol ends the process.
 */
#include "platform/foundation/Libcurl.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* libraryName = "libcurl.so.4";

// Casts the dlsym result to the member's pointer type; returns false when the symbol is missing.
template <typename Function>
bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

}  // namespace

const Libcurl& Libcurl::get() {
    static const Libcurl* loaded = [] {
        // Never deleted, and the library handle is never closed.
        auto* functions = new Libcurl;  // lives for the whole process, as the library does
        if (!functions->load()) {
            // dlerror reports the most recent dlopen or dlsym failure.
            std::fprintf(stderr, "vela-morvik: cannot load %s: %s\n", libraryName, ::dlerror());
            std::abort();
        }
        return functions;
    }();
    return *loaded;
}

bool Libcurl::load() {
    // RTLD_LAZY resolves functions at their first call; RTLD_LOCAL keeps libcurl's symbols out of
    // the lookup for libraries loaded later.
    void* library = ::dlopen(libraryName, RTLD_LAZY | RTLD_LOCAL);
    // && stops at the first missing symbol, leaving later pointers unset; get() aborts in that
    // case.
    return library && bind(library, "curl_global_init", global_init) && bind(library, "curl_easy_init", easy_init) &&
           bind(library, "curl_easy_setopt", easy_setopt) && bind(library, "curl_easy_getinfo", easy_getinfo) &&
           bind(library, "curl_easy_perform", easy_perform) && bind(library, "curl_easy_cleanup", easy_cleanup) &&
           bind(library, "curl_slist_append", slist_append) && bind(library, "curl_slist_free_all", slist_free_all) &&
           bind(library, "curl_free", free) && bind(library, "curl_url", url) &&
           bind(library, "curl_url_cleanup", url_cleanup) && bind(library, "curl_url_set", url_set) &&
           bind(library, "curl_url_get", url_get) && bind(library, "curl_multi_init", multi_init) &&
           bind(library, "curl_multi_setopt", multi_setopt) &&
           bind(library, "curl_multi_add_handle", multi_add_handle) &&
           bind(library, "curl_multi_remove_handle", multi_remove_handle) &&
           bind(library, "curl_multi_perform", multi_perform) && bind(library, "curl_multi_poll", multi_poll) &&
           bind(library, "curl_multi_wakeup", multi_wakeup) && bind(library, "curl_multi_info_read", multi_info_read) &&
           bind(library, "curl_multi_cleanup", multi_cleanup);
}

}  // namespace platform
