#pragma once
// The web service's message cipher: AES-256-CBC with the message cipher settings' key and IV, carried as
// one line of Base64. Signed request parameters are encrypted with PhpEncode; the login page's reply
// message is decrypted with PhpDecode.

#include <string>

namespace business {

class PhpCurrencyEncrypt {
public:
    // "" for empty input or on failure.
    static std::string PhpEncode(const std::string &plainText);
    static std::string PhpDecode(const std::string &base64Text);
};

}  // namespace business
