#pragma once
// The signed envelope of every request to the web service: the parameters as compact JSON, Base64, then
// the web message cipher, sent as "data" with "sign", a keyed digest over it. "sign" is an HMAC keyed by the
// MD5 of "data": a wire format the service checks, not an authentication.
#include <functional>
#include <map>
#include <string>

namespace business_v2 {

class BusinessParam {
public:
    BusinessParam();

    BusinessParam &AddParam(const std::string &key, const std::string &value);
    BusinessParam &SetPlatform(const std::string &value);
    BusinessParam &SetQid(const std::string &value);
    BusinessParam &SetSoftVer(const std::string &value);
    BusinessParam &SetSystemVer(const std::string &value);
    BusinessParam &SetBusinessExe(const std::string &value);
    BusinessParam &SetSoftID(const std::string &value);

    // Stamps "timestamp" (milliseconds since the epoch, overwriting a caller's value) and fills the envelope.
    void GenerateSignedParams() const;
    // "data=<encoded>&sign=<encoded>"; empty before signing.
    std::string BuildUrlParams() const;
    // Signs, then gives the query text.
    operator std::string() const;

    const std::map<std::string, std::string> &params() const { return params_; }
    const std::map<std::string, std::string> &signedParams() const { return signedParams_; }

    // Letters, digits and "-._~" stay; every other byte becomes "%" and two lower-case hexadecimal digits.
    static std::string UrlEncode(const std::string &text);
    // The parameters as the service reads them: one flat JSON object, keys in byte order, string values.
    static std::string toJson(const std::map<std::string, std::string> &params);

    // The clock that stamps "timestamp" (milliseconds); tests fix it, an empty function restores the system's.
    static void setClockForTesting(std::function<long long()> clock);

private:
    mutable std::map<std::string, std::string> params_;
    mutable std::map<std::string, std::string> signedParams_;
};

namespace GenerateParamPairs {
// The base parameters every request carries: platform, qid, softver, systemver, exe, softid and qt.
BusinessParam &generateBase(BusinessParam &param);
// address + "?" + the signed base parameters, after the callback (which may be empty) added its own.
std::string generateUrlWithParams(const std::string &address, const std::function<void(BusinessParam &)> &callback);
}  // namespace GenerateParamPairs

class BusinessCommAPI {
public:
    // Opens the customer-service page of the web service ("WebServiceUrl" + "/customerService/service") in
    // the user's browser; does nothing without a base address.
    static void openCustomer();
};

}  // namespace business_v2
