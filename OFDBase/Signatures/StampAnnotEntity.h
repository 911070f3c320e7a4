#pragma once
// The seal picture of one signature, for the page renderer: the signature's signed information (where the
// seal is shown) and the picture bytes with their type text ("ofd" for a picture that is itself an OFD).

#include "SES/VersionParser.h"
#include "Signatures/SignedInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace ofd {

class StampAnnotEntity {
public:
    StampAnnotEntity() = default;
    // Takes over the holder (may be null) and reads the picture from it.
    StampAnnotEntity(SESVersionHolder *holder, const SignedInfo &signedInfo);

    std::vector<StampAnnot> &getStampAnnots() { return signedInfo.getStampAnnots(); }
    std::vector<unsigned char> getImageByte() const { return imageBytes; }
    std::string getImgType() const { return imageType; }
    SESVersionHolder *getHolder() { return holder.get(); }
    SignedInfo getSignedInfo() const { return signedInfo; }

private:
    SignedInfo signedInfo;
    std::unique_ptr<SESVersionHolder> holder;
    std::vector<unsigned char> imageBytes;
    std::string imageType;
};

}  // namespace ofd
