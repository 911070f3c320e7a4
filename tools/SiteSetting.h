#pragma once
// Web addresses the program opens are settings (group "AppParam") with no built-in host: the installer or the
// user fills them in. Only an https address with a host counts.
#include <QString>

// The setting's https address without trailing slashes, or empty when the setting is unset, unregistered or
// not an https address with a host.
QString httpsSiteSetting(const char *key);
