#pragma once
// The certificates one seal check has decoded, each once, by its DER bytes. The signatures of one signer and
// the seals of one maker name the same certificate again and again, and OpenSSL 3 decodes a certificate's key
// through a chain of decoders it builds anew for every decode, which costs more than the signature check that
// uses the key. A decoded certificate and its key are only read afterwards, so every signature that names the
// same bytes is checked with the same objects, and its verdict is still its own. One check uses it at a time.

#include "common/Certificate.h"

#include <map>
#include <memory>
#include <vector>

namespace ofd {

class DecodedCertificates {
public:
    // The certificate of the DER bytes, decoded on the first ask; not loaded for bytes that do not decode.
    std::shared_ptr<const Certificate> of(const std::vector<unsigned char> &der);

private:
    std::map<std::vector<unsigned char>, std::shared_ptr<const Certificate>> known;
};

}  // namespace ofd
