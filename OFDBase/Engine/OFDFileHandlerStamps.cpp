// The seal lookup of the file handler: the renderer draws every signature's seal picture on the pages its
// stamps name. The picture travels inside the signed value file, so each call reads and parses those files,
// once for all the signatures that name one description.

#include <exception>
#include <map>
#include <string>

#include "Engine/OFDFileHandler.h"
#include "NanoLog.h"
#include "SES/VersionParser.h"
#include "Signatures/Signatures.h"
#include "Signatures/StampAnnotEntity.h"

namespace ofd {

std::vector<std::shared_ptr<StampAnnotEntity>> OFDFileHandler::getStampAnnots()
{
    std::vector<std::shared_ptr<StampAnnotEntity>> entities;
    if (!hasSignature() || !_signatures->getPackage())
        return entities;
    // A Signatures.xml may name one description many times: it is read once and its entity shared.
    std::map<std::string, std::shared_ptr<StampAnnotEntity>> byDescription;
    for (const Signatures::LoadedSignature &entry : _signatures->getSignatures()) {
        const std::shared_ptr<Signature> &signature = entry.first;
        if (!signature || !signature->getSignedValue().isValid())
            continue;
        const auto known = byDescription.find(signature->getEntry());
        if (known != byDescription.end()) {
            if (known->second)
                entities.push_back(known->second);
            continue;
        }
        std::shared_ptr<StampAnnotEntity> &entity = byDescription[signature->getEntry()];
        // Each signature's own value file, found from its description's folder.
        const std::vector<unsigned char> value = _signatures->locationsOf(*signature)
                                                     .read(signature->getSignedValue())
                                                     .value_or(std::vector<unsigned char>());
        if (value.empty())
            continue;
        // A damaged signed value loses only its own seal picture.
        try {
            entity = std::make_shared<StampAnnotEntity>(VersionParser::parseSES_SignatureVersion(value),
                                                        *signature->getSignedInfo());
            entities.push_back(entity);
        } catch (const std::exception &error) {
            LOG_INFO << "seal picture of " << signature->getSignedValue().getOriginalLocPath()
                     << " not read: " << error.what();
        }
    }
    return entities;
}

}  // namespace ofd
