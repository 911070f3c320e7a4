#pragma once
// Path functions of the running program: its folder, its file name, the per-user data folder, and whether a
// path exists. Compiled into the program and into the PDF engine library alike, so both answer the same way.

#include <string>

#include <QString>

class DirPath {
public:
    // The folder that holds the running executable (links and relative parts are left as the system gives
    // them). Throws std::runtime_error when the executable's path does not fit the system buffer.
    static std::string getApplactionPath();

    // Whether anything (file, folder, link target) exists at the path.
    static bool fileExists(const std::string &path);

    // The running executable's file name; empty when the system cannot tell it.
    static std::string getCurrentExeName();

    // Qt's writable folder for this application's local data.
    static QString getAppDataPath();
};
