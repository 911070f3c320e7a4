#pragma once
// Process-wide start and clean-up of libcurl. libcurl counts them itself: every start needs one clean-up.

namespace network {

int GlobalCurlInit();
void GlobalCurlUnInit();

}  // namespace network
