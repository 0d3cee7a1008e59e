#pragma once

#include <curl/curl.h>

namespace platform {

// libcurl's functions, the library loaded when a transfer first needs it.
// libcurl brings some thirty libraries of its own (TLS, Kerberos, LDAP, SSH,
// IDN...), and binding them is a third of what a launch costs that never
// loads anything: a launch that finds its lists stored makes no request.
// Only URLTransfer and URLTransferGroup use it.
class Libcurl {
public:
    // The functions; the first call loads the library (once, from any
    // thread). A program that cannot load it ends with a message: it was
    // installed without one of its own dependencies.
    static const Libcurl& get();

    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    CURLcode (*easy_perform)(CURL* handle);
    void (*easy_cleanup)(CURL* handle);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
    void (*free)(void* pointer);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU* handle);
    CURLUcode (*url_set)(CURLU* handle, CURLUPart part, const char* content, unsigned int flags);
    CURLUcode (*url_get)(const CURLU* handle, CURLUPart part, char** content, unsigned int flags);
    CURLM* (*multi_init)();
    CURLMcode (*multi_setopt)(CURLM* multi, CURLMoption option, ...);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* handle);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeout, int* numfds);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
    CURLMcode (*multi_cleanup)(CURLM* multi);

private:
    Libcurl() = default;
    bool load();
};

}  // namespace platform
