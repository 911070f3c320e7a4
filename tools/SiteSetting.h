#pragma once
// Web addresses the program opens are settings (group "AppParam") with no built-in host: the installer or the
// user fills them in. Only an https address with a host counts.
#include <QString>

class QWidget;

// The setting's https address without trailing slashes, or empty when the setting is unset, unregistered or
// not an https address with a host.
QString httpsSiteSetting(const char *key);

// Tells the user that a link cannot open because its address setting is unset (or not an https address):
// names what the address is for and the setting that holds it.
void showSiteNotConfigured(QWidget *parent, const QString &what, const char *key);
