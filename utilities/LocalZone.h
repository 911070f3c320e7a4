#pragma once
// The C library looks at /etc/localtime again on every mktime while TZ is unset, and libzip converts every
// entry's time with mktime as it opens an archive: a package of 20,000 entries costs 20,000 looks at that file.
// With TZ naming the same zone, the zone is read once and the local times stay the same.

#include <filesystem>
#include <string>

namespace localzone {

// The name under zoneFolder ("Asia/Shanghai") of the zone file `localtime` links to; "" when it is no link
// into zoneFolder, or the file of that name there is not the same file.
std::string zoneName(const std::filesystem::path &localtime, const std::filesystem::path &zoneFolder);

// When TZ is unset, sets it to the name of the system's zone (/etc/localtime in /usr/share/zoneinfo), so that
// the zone is read once; true when TZ is set afterwards. It changes the process's environment: call it once at
// start-up, before threads that read the environment run.
bool nameSystemZone();

}  // namespace localzone
