/*
 * Opens libcurl at run time with dlopen and fills a table of function pointers for callers to go
 * through. The first curlLibrary() call runs load(), which looks up each entry by name; later
 * calls return the same constant table. The result is all or nothing: if the library cannot be
 * opened or one symbol is absent, the table holds the local functions that report failure, so
 * callers need no null checks on the entries.
 */
#include "CurlLibrary.h"

#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <thread>

namespace network {

namespace {

// The stand-ins when libcurl is missing: each fails the way libcurl fails without a usable handle.
CURLcode noGlobalInit(long) { return CURLE_FAILED_INIT; }
void noGlobalCleanup() {}
CURL *noEasyInit() { return nullptr; }
void noEasyCleanup(CURL *) {}
void noEasyReset(CURL *) {}
// The trailing ellipsis matches libcurl's variadic declaration, so the pointer fits the table
// field's exact type without a cast.
CURLcode noEasySetopt(CURL *, CURLoption, ...) { return CURLE_FAILED_INIT; }
CURLcode noEasyGetinfo(CURL *, CURLINFO, ...) { return CURLE_FAILED_INIT; }
CURLcode noEasyPerform(CURL *) { return CURLE_FAILED_INIT; }
const char *noEasyStrerror(CURLcode) { return "libcurl is not available"; }
curl_slist *noSlistAppend(curl_slist *, const char *) { return nullptr; }
void noSlistFreeAll(curl_slist *) {}
CURLM *noMultiInit() { return nullptr; }
CURLMcode noMultiCleanup(CURLM *) { return CURLM_INTERNAL_ERROR; }
// Serves both multi_add_handle and multi_remove_handle, which share this signature.
CURLMcode noMultiHandle(CURLM *, CURL *) { return CURLM_INTERNAL_ERROR; }
CURLMcode noMultiPerform(CURLM *, int *running)
{
    if (running != nullptr)
        *running = 0;
    return CURLM_INTERNAL_ERROR;
}
// Waits as a poll without transfers would, so a transfer loop does not spin.
CURLMcode noMultiPoll(CURLM *, curl_waitfd *, unsigned int, int timeoutMs, int *numfds)
{
    if (numfds != nullptr)
        *numfds = 0;
    // A timeout of 250 sleeps 250 ms; zero or a negative value, such as -1, does not sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0));
    return CURLM_INTERNAL_ERROR;
}
CURLMcode noMultiTimeout(CURLM *, long *timeout)
{
    // -1 is libcurl's way of saying that no timer is set.
    if (timeout != nullptr)
        *timeout = -1;
    return CURLM_INTERNAL_ERROR;
}
CURLMsg *noMultiInfoRead(CURLM *, int *left)
{
    if (left != nullptr)
        *left = 0;
    return nullptr;
}
const char *noMultiStrerror(CURLMcode) { return "libcurl is not available"; }

CurlLibrary standIns()
{
    CurlLibrary library;
    library.global_init = noGlobalInit;
    library.global_cleanup = noGlobalCleanup;
    library.easy_init = noEasyInit;
    library.easy_cleanup = noEasyCleanup;
    library.easy_reset = noEasyReset;
    library.easy_setopt = noEasySetopt;
    library.easy_getinfo = noEasyGetinfo;
    library.easy_perform = noEasyPerform;
    library.easy_strerror = noEasyStrerror;
    library.slist_append = noSlistAppend;
    library.slist_free_all = noSlistFreeAll;
    library.multi_init = noMultiInit;
    library.multi_cleanup = noMultiCleanup;
    library.multi_add_handle = noMultiHandle;
    library.multi_remove_handle = noMultiHandle;
    library.multi_perform = noMultiPerform;
    library.multi_poll = noMultiPoll;
    library.multi_timeout = noMultiTimeout;
    library.multi_info_read = noMultiInfoRead;
    library.multi_strerror = noMultiStrerror;
    return library;
}

// Function is deduced from the table field, so the address dlsym returns is cast to the very type
// of that libcurl function. On failure entry is left unwritten.
template <typename Function>
bool resolve(void *handle, const char *name, Function &entry)
{
    void *symbol = ::dlsym(handle, name);
    if (symbol == nullptr)
        return false;
    entry = reinterpret_cast<Function>(symbol);
    return true;
}

CurlLibrary load()
{
    // The library stays loaded for the life of the process: handles and callbacks may be live at exit.
    void *handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW binds the library's undefined symbols during dlopen, so a broken installation shows
    // up here and not in the middle of a request.
    if (handle == nullptr) {
        std::fprintf(stderr, "network requests are off: %s\n", ::dlerror());
        return standIns();
    }
    CurlLibrary library;
    // The chain stops at the first symbol that is not found. The fields after it stay
    // uninitialized, so this table must not be returned unless complete is true.
    const bool complete = resolve(handle, "curl_global_init", library.global_init)
        && resolve(handle, "curl_global_cleanup", library.global_cleanup)
        && resolve(handle, "curl_easy_init", library.easy_init)
        && resolve(handle, "curl_easy_cleanup", library.easy_cleanup)
        && resolve(handle, "curl_easy_reset", library.easy_reset)
        && resolve(handle, "curl_easy_setopt", library.easy_setopt)
        && resolve(handle, "curl_easy_getinfo", library.easy_getinfo)
        && resolve(handle, "curl_easy_perform", library.easy_perform)
        && resolve(handle, "curl_easy_strerror", library.easy_strerror)
        && resolve(handle, "curl_slist_append", library.slist_append)
        && resolve(handle, "curl_slist_free_all", library.slist_free_all)
        && resolve(handle, "curl_multi_init", library.multi_init)
        && resolve(handle, "curl_multi_cleanup", library.multi_cleanup)
        && resolve(handle, "curl_multi_add_handle", library.multi_add_handle)
        && resolve(handle, "curl_multi_remove_handle", library.multi_remove_handle)
        && resolve(handle, "curl_multi_perform", library.multi_perform)
        && resolve(handle, "curl_multi_poll", library.multi_poll)
        && resolve(handle, "curl_multi_timeout", library.multi_timeout)
        && resolve(handle, "curl_multi_info_read", library.multi_info_read)
        && resolve(handle, "curl_multi_strerror", library.multi_strerror);
    if (!complete) {
        // No dl call follows the failed lookup, so dlerror() still describes the missing symbol.
        std::fprintf(stderr, "network requests are off: libcurl lacks %s\n", ::dlerror());
        return standIns();
    }
    library.loaded = true;
    return library;
}

}  // namespace

const CurlLibrary &curlLibrary()
{
    // A function-local static is initialized once even when several threads arrive together; the
    // others wait for load() to finish.
    static const CurlLibrary library = load();
    return library;
}

}  // namespace network
