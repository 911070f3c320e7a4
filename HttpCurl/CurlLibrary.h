#pragma once
// libcurl, loaded on the first network call instead of with the program: libcurl and the two dozen libraries
// it brings (TLS, Kerberos, LDAP, SSH, ...) cost every start-up, and every second launch that only hands a
// file over, a good part of the time before main(), while most runs never make a request.
//
// Call through the table: curlLibrary().easy_setopt(handle, CURLOPT_URL, url). When libcurl cannot be loaded
// every entry answers as libcurl does for a failed start (no handle, CURLE_FAILED_INIT, CURLM_INTERNAL_ERROR),
// so requests fail with an error instead of the program failing to start.
#include <curl/curl.h>

namespace network {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_global_cleanup) global_cleanup;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_reset) easy_reset;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_timeout) multi_timeout;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
    // False when libcurl could not be loaded and the entries above are the failing stand-ins.
    bool loaded = false;
};

// Loads libcurl once (thread-safe) and gives its entry points.
const CurlLibrary &curlLibrary();

}  // namespace network
