#pragma once
// The version-1 electronic seal: seal information and the seal maker's signature. The maker's certificate,
// algorithm and signature are reachable only through getSignInfo(); the interface's own getters answer empty.

#include "SES/SESInterfaces.h"
#include "SES/V1/SES_SealInfo_V1.h"
#include "SES/V1/SES_SignInfo_V1.h"

namespace ofd {

class SESeal_V1 : public SESeal {
public:
    SESeal_V1() = default;
    SESeal_V1(const std::shared_ptr<SES_SealInfo_V1> &esealInfo, const std::shared_ptr<SES_SignInfo_V1> &signInfo)
        : esealInfo(esealInfo), signInfo(signInfo)
    {
    }

    static std::shared_ptr<SESeal_V1> createInstance(ASN1Sequence *sequence);

    SES_SealInfo *getEsealInfo() const override { return esealInfo.get(); }
    virtual void setEsealInfo(const std::shared_ptr<SES_SealInfo_V1> &value) { esealInfo = value; }
    virtual SES_SignInfo_V1 *getSignInfo() const { return signInfo.get(); }
    virtual void setSignInfo(const std::shared_ptr<SES_SignInfo_V1> &value) { signInfo = value; }

    void addASN1Primitive() const override;

private:
    std::shared_ptr<SES_SealInfo_V1> esealInfo;
    std::shared_ptr<SES_SignInfo_V1> signInfo;
};

}  // namespace ofd
