#pragma once
// Is a named piece of software installed or running? The answers come from the folders and the process
// table of ProbeRoots; no probe starts a program.
//
// Installed: a desktop entry (*.desktop) in one of the applications folders whose file name or "Name="
// contains the name, or a file in the programs folder whose name contains it; case-blind. An empty name
// is contained in every name. Running: a process whose executable's file name equals the name,
// case-blind. Desktop: the desktop entries in ~/Desktop (or a given folder), by base name.
//
// Some operations keep names from another platform's registry and uninstall list; they do what is said
// here.

#include <string>

class SoftEnvir {
public:
    // True when the name or the key name is installed, or the process name (when given) is running.
    bool CheckSoftIsInstallFromRegister(const std::wstring &name, const std::wstring &keyName,
                                        const std::wstring &processName);
    bool IsExistHKeyCurrentUserUninstallDisplayName(const std::wstring &name);
    bool IsExistHKeyLocalMachineUninstallDisplayName(const std::wstring &name);
    // names: one or more process names separated by "|"; blanks around each are ignored.
    bool IsExistRunProcessExeName(const std::wstring &names);

    bool IsExistDestopShortName(const std::wstring &name);
    bool IsDestopPathExistShortName(const std::wstring &folder, const std::wstring &name);
    // A desktop entry's base name that contains the name, or the name itself.
    std::wstring GetRandomDesktopNameByName(const std::wstring &name);
    // The first desktop entry's base name (lower case) that contains the name without equalling it.
    std::wstring FindRandName(const std::wstring &folder, const std::wstring &name);
    // The display name of an installed item: the "Name=" of a desktop entry in an applications folder
    // (else its complete base name), or the file name of a file in the programs folder; else empty.
    std::wstring GetDisplayNameByUninstall(const std::wstring &path);
};
