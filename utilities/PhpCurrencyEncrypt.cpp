/*
 * Connects the process-wide cipher settings to the AES cipher. Each call builds its own cipher
 * object and loads the pair in force at that moment, so changed settings apply from the next call.
 */
#include "PhpCurrencyEncrypt.h"

#include "MessageCipherSettings.h"
#include "OpensslEncrypt.h"

namespace business {
namespace {

// A cipher set up with the key and IV in force now.
void configure(opensslutil::OpensslEncrypt &cipher)
{
    // The local copy keeps both strings alive while setKeyAndIv reads 32 and 16 bytes from them.
    MessageCipherSettings settings = MessageCipherSettings::current();
    cipher.setKeyAndIv(reinterpret_cast<const unsigned char *>(settings.key.data()),
                       reinterpret_cast<const unsigned char *>(settings.iv.data()));
}

}  // namespace

std::string PhpCurrencyEncrypt::PhpEncode(const std::string &plainText)
{
    if (plainText.empty())
        return {};
    opensslutil::OpensslEncrypt cipher;
    configure(cipher);
    return cipher.OpensslAes256CbcCtrEncode(plainText);
}

std::string PhpCurrencyEncrypt::PhpDecode(const std::string &base64Text)
{
    if (base64Text.empty())
        return {};
    opensslutil::OpensslEncrypt cipher;
    configure(cipher);
    return cipher.OpensslAes256CbcCtrDecode(base64Text);
}

}  // namespace business
