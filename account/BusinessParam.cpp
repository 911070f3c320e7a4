/*
 * Builds the signed query text that the web service takes, and fills in the parameters common to
 * its requests. Values gather in a sorted map; converting the object to std::string stamps the
 * time, wraps the map as JSON, encodes and signs it, and writes the result as URL text. The
 * activity report posts that text as its body, while generateUrlWithParams appends it to an
 * address. Parameters must be added before the conversion, because the signed pair is a snapshot
 * of the map at that moment.
 */
#include "BusinessParam.h"

#include "AccountSettings.h"
#include "Base64.h"
#include "DirPath.h"
#include "HmacUtil.h"
#include "MD5.h"
#include "PhpCurrencyEncrypt.h"
#include "SoftParamsManager.h"
#include "StrC.h"

#include <QDesktopServices>
#include <QUrl>

#include <chrono>
#include <mutex>

namespace business_v2 {
namespace {

const char *const kSoftwareVersion = "1.1.7.1952";

std::mutex clockMutex;
std::function<long long()> testClock;

// The test clock runs under the lock and so must not call setClockForTesting. The system time is
// cut down to whole milliseconds: 1999 microseconds give 1.
long long nowMillis()
{
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        if (testClock)
            return testClock();
    }
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

void appendJsonString(std::string &out, const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '"';
    // The bytes are read as unsigned: where char is signed, a UTF-8 byte from 0x80 up would be
    // negative, pass the test for control characters below and be escaped instead of copied.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

}  // namespace

// These six keys exist from the start, so they are in the JSON even when no setter is called.
BusinessParam::BusinessParam()
    : params_{{"softid", ""}, {"platform", "pc"}, {"qid", "gf"}, {"softver", ""}, {"exe", ""}, {"systemver", ""}}
{
}

BusinessParam &BusinessParam::AddParam(const std::string &key, const std::string &value)
{
    // A repeated key takes the last value given, which is how generateBase replaces the
    // constructor's values.
    params_[key] = value;
    return *this;
}

BusinessParam &BusinessParam::SetPlatform(const std::string &value) { return AddParam("platform", value); }
BusinessParam &BusinessParam::SetQid(const std::string &value) { return AddParam("qid", value); }
BusinessParam &BusinessParam::SetSoftVer(const std::string &value) { return AddParam("softver", value); }
BusinessParam &BusinessParam::SetSystemVer(const std::string &value) { return AddParam("systemver", value); }
BusinessParam &BusinessParam::SetBusinessExe(const std::string &value) { return AddParam("exe", value); }
BusinessParam &BusinessParam::SetSoftID(const std::string &value) { return AddParam("softid", value); }

std::string BusinessParam::toJson(const std::map<std::string, std::string> &params)
{
    // Written by hand: the service expects upper-case \u escapes and UTF-8 left as it is.
    std::string json = "{";
    bool first = true;
    for (const auto &[key, value] : params) {
        if (!first)
            json += ',';
        first = false;
        appendJsonString(json, key);
        json += ':';
        appendJsonString(json, value);
    }
    json += '}';
    return json;
}

// Although const, this changes both mutable maps, so two threads must not sign the same object at
// once. Signing again takes a new timestamp and rebuilds the pair.
void BusinessParam::GenerateSignedParams() const
{
    params_["timestamp"] = std::to_string(nowMillis());
    // The timestamp has to be in the map before this line, or the signature would not cover it.
    // Both the digest and "sign" are taken over this text before URL encoding, so they match the
    // value the receiver has after decoding it.
    const std::string data = business::PhpCurrencyEncrypt::PhpEncode(base::Base64Encode(toJson(params_)));
    const std::string digest = cMD5().CalcMD5FromString(data.c_str());
    signedParams_.clear();
    signedParams_["data"] = data;
    signedParams_["sign"] = algoHMAC::getSign(digest, data);
}

std::string BusinessParam::BuildUrlParams() const
{
    std::string query;
    for (const auto &[key, value] : signedParams_) {
        if (!query.empty())
            query += '&';
        // Only the value is encoded, because the keys are the plain words "data" and "sign"; the
        // map's order puts "data" first.
        query += key + "=" + UrlEncode(value);
    }
    return query;
}

BusinessParam::operator std::string() const
{
    GenerateSignedParams();
    return BuildUrlParams();
}

std::string BusinessParam::UrlEncode(const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            // A space becomes %20 and a plus sign %2b; a bare plus would be read as a space when
            // form data is decoded.
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

void BusinessParam::setClockForTesting(std::function<long long()> clock)
{
    std::lock_guard<std::mutex> lock(clockMutex);
    testClock = std::move(clock);
}

namespace GenerateParamPairs {

BusinessParam &generateBase(BusinessParam &param)
{
    std::string qid;
    // A failure to get the channel or the program name does not stop the request: an empty qid is
    // replaced by "ofdgf" below, and an empty exe is sent as it is.
    try {
        qid = StrC::Unicode2Ascii(business::SoftParamsManager::GetInstance()->GetQid());
    } catch (const std::exception &) {
        qid.clear();
    }
    std::string exe;
    try {
        exe = DirPath::getCurrentExeName();
    } catch (const std::exception &) {
        exe.clear();
    }
    param.SetPlatform("mac")
        .SetQid(qid.empty() ? "ofdgf" : qid)
        .SetSoftVer(kSoftwareVersion)
        .SetSystemVer(StrC::ToUTF8Str(business::SoftParamsManager::GetInstance()->GetCurrentWindowVersion()))
        .SetBusinessExe(exe)
        .SetSoftID("QAVRN")
        .AddParam("qt", "1");
    return param;
}

std::string generateUrlWithParams(const std::string &address, const std::function<void(BusinessParam &)> &callback)
{
    BusinessParam param;
    generateBase(param);
    // The callback runs after the base values, so it can override them, and before signing, so its
    // additions are covered. Calling an empty std::function would throw, hence the test.
    if (callback)
        callback(param);
    const std::string query = param;
    return query.empty() ? address : address + "?" + query;
}

}  // namespace GenerateParamPairs

void BusinessCommAPI::openCustomer()
{
    const std::string base = business::AccountSettings::current().webServiceUrl;
    if (base.empty())
        return;
    const std::string address = GenerateParamPairs::generateUrlWithParams(base + "/customerService/service", {});
    QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(address)));
}

}  // namespace business_v2
