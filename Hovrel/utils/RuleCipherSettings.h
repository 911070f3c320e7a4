#pragma once
// The pass text and initialisation vector with which the update service enciphers its rule.
//
// They are settings, not constants of the library: settings file "ZADIvevod.ini" in the program's folder,
// group "AppParam", key "UpdateRulePass" (a GUID in braces, 38 characters, of which the first 16 take part
// in the key) and key "UpdateRuleIv" (32 hexadecimal digits: the 16 bytes of the vector). The update
// library reads the file itself, once, before the first decipherment; a missing or malformed value keeps
// the default. The program's settings service registers both keys with the defaults below. The values
// must match the update service's; they are secrets and are never logged.
//
// This header is self-contained so that the settings service can take the names and defaults from it
// without linking the update library.

namespace hovrel {

struct RuleCipherDefaults {
    static constexpr const char *kSettingsFile = "ZADIvevod.ini";
    static constexpr const char *kGroup = "AppParam";
    static constexpr const char *kPassKey = "UpdateRulePass";
    static constexpr const char *kIvKey = "UpdateRuleIv";
    static constexpr const char *kPass = "{7C4E21A9-5D3B-4F86-A0E2-9B17C6D4F358}";
    static constexpr const char *kIv = "4F1D8A2C6B937E05D2A84C1F9E6B3074";
};

}  // namespace hovrel
