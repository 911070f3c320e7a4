#include "curl_utils.h"

#include <curl/curl.h>

namespace network {

int GlobalCurlInit()
{
    return static_cast<int>(curl_global_init(CURL_GLOBAL_ALL));
}

void GlobalCurlUnInit()
{
    curl_global_cleanup();
}

}  // namespace network
