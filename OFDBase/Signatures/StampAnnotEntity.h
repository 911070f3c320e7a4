#pragma once
// The seal picture of one signature, for the page renderer: the signature's signed information (where the
// seal is shown) and the picture bytes with their type text ("ofd" for a picture that is itself an OFD).
// Signatures whose descriptions name one signed value share one picture object.

#include "SES/VersionParser.h"
#include "Signatures/SignedInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace ofd {

// A seal's picture as its signed value carries it.
struct StampPicture {
    std::string type;
    std::vector<unsigned char> bytes;

    // The picture of a parsed signed value (the holder may be null); null when it has none.
    static std::shared_ptr<const StampPicture> of(SESVersionHolder *holder);
};

class StampAnnotEntity {
public:
    StampAnnotEntity() = default;
    // Takes over the holder (may be null) and reads the picture from it.
    StampAnnotEntity(SESVersionHolder *holder, const SignedInfo &signedInfo);
    // A picture read already (may be null: no picture), shared.
    StampAnnotEntity(std::shared_ptr<const StampPicture> picture, const SignedInfo &signedInfo);

    std::vector<StampAnnot> &getStampAnnots() { return signedInfo.getStampAnnots(); }
    std::vector<unsigned char> getImageByte() const { return picture ? picture->bytes : std::vector<unsigned char>(); }
    std::string getImgType() const { return picture ? picture->type : std::string(); }
    // The picture object, shared by the signatures of one signed value; null without a picture.
    const std::shared_ptr<const StampPicture> &sharedPicture() const { return picture; }
    SESVersionHolder *getHolder() { return holder.get(); }
    SignedInfo getSignedInfo() const { return signedInfo; }

private:
    SignedInfo signedInfo;
    std::unique_ptr<SESVersionHolder> holder;
    std::shared_ptr<const StampPicture> picture;
};

}  // namespace ofd
