/*
 * Defines the dotted identifier texts, building each family's members from its base through
 * branch: data becomes 1.2.156.10197.6.1.4.2.1. They are initialised at run time from top to
 * bottom, so a base must stand above its branches. Static initialisers in other files must not
 * read them, because the order between files is not fixed.
 */
#include "sm2strut/OIDs.h"

namespace ofd {

std::string OIDs::branch(const std::string &base, const std::string &leaf)
{
    return base + "." + leaf;
}

const std::string OIDs::gmt35275_sm2 = "1.2.156.10197.6.1.4.2";
const std::string OIDs::data = branch(gmt35275_sm2, "1");
const std::string OIDs::signedData = branch(gmt35275_sm2, "2");
const std::string OIDs::envelopedData = branch(gmt35275_sm2, "3");
const std::string OIDs::signedAndEnvelopedData = branch(gmt35275_sm2, "4");
const std::string OIDs::encryptedData = branch(gmt35275_sm2, "5");
const std::string OIDs::keyAgreementInfo = branch(gmt35275_sm2, "6");
const std::string OIDs::sm4 = "1.2.156.10197.1.100";
const std::string OIDs::sm2 = "1.2.156.10197.1.301";
const std::string OIDs::sm2Sign = branch(sm2, "1");
const std::string OIDs::sm2KeyExchange = branch(sm2, "2");
const std::string OIDs::sm2Encrypt = branch(sm2, "3");
const std::string OIDs::sm3 = "1.2.156.10197.1.401";
const std::string OIDs::sm3_1 = branch(sm3, "1");
const std::string OIDs::sm3_2 = branch(sm3, "2");
const std::string OIDs::sm2WithSm3 = "1.2.156.10197.1.501";
const std::string OIDs::messageDigest = "1.2.840.113549.1.9.4";
const std::string OIDs::signingTime = "1.2.840.113549.1.9.5";

}  // namespace ofd
