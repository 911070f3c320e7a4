#pragma once
// The rule cipher's settings in force (see RuleCipherSettings.h for the keys and defaults).

#include <array>
#include <cstdint>
#include <string>

#include "utils/RuleCipherSettings.h"

namespace hovrel {

struct RuleCipherConfig {
    std::string pass;                 // the braced GUID text
    std::array<uint8_t, 16> iv{};     // the vector's bytes

    static RuleCipherConfig defaults();
    // The values in force. The first call reads the settings file beside the running executable.
    static RuleCipherConfig current();
    // Reads the settings file in folder over the defaults (a missing or malformed value keeps its default)
    // and puts the result in force.
    static void loadFromFolder(const std::string &folder);
    // Puts values in force (tests); false and no change for malformed ones.
    static bool setForTesting(const std::string &pass, const std::string &ivHex);
    // Back to the defaults (and no further reading of the file).
    static void resetForTesting();

    static bool isValidPass(const std::string &pass);
    // 32 hexadecimal digits into 16 bytes; false when malformed.
    static bool parseIv(const std::string &hex, std::array<uint8_t, 16> &iv);
};

}  // namespace hovrel
