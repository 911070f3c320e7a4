/*
 * Encrypts and decrypts short texts with a cipher built anew from the current account settings on
 * each call, so no key state is shared between calls.
 */
#include "QidEncrypt.h"

#include "AccountSettings.h"
#include "OpensslEncrypt.h"

namespace business {
namespace {

opensslutil::OpensslEncrypt channelIdCipher()
{
    // This named copy must outlive the setKeyAndIv call, which gets raw pointers into its key and
    // IV.
    const AccountSettings settings = AccountSettings::current();
    opensslutil::OpensslEncrypt cipher;
    cipher.setKeyAndIv(reinterpret_cast<const unsigned char *>(settings.channelIdKey.data()),
                       reinterpret_cast<const unsigned char *>(settings.channelIdIv.data()));
    return cipher;
}

}  // namespace

std::string QidEncrypt::QidEncode(const std::string &utf8Text)
{
    if (utf8Text.empty())
        return {};
    return channelIdCipher().OpensslAes256CbcCtrEncode(utf8Text);
}

std::string QidEncrypt::QidDecode(const std::string &base64Text)
{
    if (base64Text.empty())
        return {};
    return channelIdCipher().OpensslAes256CbcCtrDecode(base64Text);
}

}  // namespace business
