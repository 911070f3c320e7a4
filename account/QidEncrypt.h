#pragma once
// The cipher in which the installation stores the channel id ("Spreader" in "MarvaneUser.ini"):
// AES-256-CBC with PKCS#7 padding under the channel-id key and IV of AccountSettings, carried as one line
// of Base64.
#include <string>

namespace business {

class QidEncrypt {
public:
    // "" for empty input or on failure.
    static std::string QidEncode(const std::string &utf8Text);
    // "" for empty input, or when the text does not decode or decrypt.
    static std::string QidDecode(const std::string &base64Text);
};

}  // namespace business
