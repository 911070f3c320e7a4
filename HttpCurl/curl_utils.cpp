/*
 * Passes start and clean-up on to curlLibrary(); GlobalCurlInit() returns 0 on success.
 */
#include "curl_utils.h"

#include "CurlLibrary.h"

namespace network {

int GlobalCurlInit()
{
    return static_cast<int>(curlLibrary().global_init(CURL_GLOBAL_ALL));
}

void GlobalCurlUnInit()
{
    curlLibrary().global_cleanup();
}

}  // namespace network
