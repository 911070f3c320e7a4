#pragma once
// Where the per-user files of the account services live.
#include <optional>
#include <string>

namespace business {

// The user's home folder as bytes: $HOME when it is set (an empty value is taken as it is), else the home
// directory of the current user's entry in the password database; nothing when neither gives one.
std::optional<std::string> homeFolder();

// The per-user data folder of the program, ending in "/": $XDG_DATA_HOME/Marvane/ when that variable holds
// an absolute path, else <home>/.local/share/Marvane/. Nothing when there is no home folder.
std::optional<std::string> accountDataFolder();

// "<home>/MarvaneUser/MarvaneUser.ini", the per-user file the installation writes; nothing without a home.
std::optional<std::string> marvaneUserIniPath();

}  // namespace business
