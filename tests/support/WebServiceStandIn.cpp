/*
 * Answers the HTTP requests of the tests from state they set beforehand. Each request goes from
 * the server through the handler given in the constructor to answer, which copies what it needs
 * under the mutex and then picks a reply, so tests may change that state while requests are being
 * served. A signed activity report takes one more step: its body is split, checked and deciphered,
 * and the result is kept for reports. The writer of the installation file shares none of this
 * state.
 */
#include "WebServiceStandIn.h"

#include "Base64.h"
#include "HmacUtil.h"
#include "MD5.h"
#include "PhpCurrencyEncrypt.h"
#include "ProfileString.h"
#include "QidEncrypt.h"
#include "StrC.h"
#include "utils/SampleCrypt_openssl.h"

#include <sys/stat.h>

namespace marvane::test {
namespace {

// Undoes form encoding: "%2B" gives a plus sign while a bare plus gives a space, so Base64 text
// must arrive with its pluses encoded. A percent sign with fewer than two characters after it is
// copied as it stands.
std::string percentDecode(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before it decodes, so "%26" inside a value does not end the pair: "data=YQ%3D%3D&sign=x"
// gives data "YQ==" and sign "x". Names are not decoded, a pair without an equals sign is dropped,
// and the last of two equal names wins.
std::map<std::string, std::string> queryFields(const std::string &query)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // The last pair ends at the query's size, which moves start to size + 1 and stops the loop; an
    // empty query makes one pass and adds nothing.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            fields[pair.substr(0, equals)] = percentDecode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

std::string pathOnly(const std::string &target)
{
    return target.substr(0, target.find('?'));
}

ServerReply page(const std::string &title)
{
    ServerReply reply;
    reply.body = "<html><head><title>" + title + "</title></head><body>" + title + "</body></html>";
    reply.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
    return reply;
}

}  // namespace

WebServiceStandIn::WebServiceStandIn(SSL_CTX *tls)
    : server_(std::make_unique<TestHttpServer>([this](const ServerRequest &request) { return answer(request); }, tls))
{
}

WebServiceStandIn::~WebServiceStandIn()
{
    // The handler uses this object's mutex and maps, so the server goes while they still exist.
    server_.reset();
}

std::string WebServiceStandIn::baseUrl() const
{
    return server_->url("");
}

void WebServiceStandIn::setRuleXml(const std::string &xml)
{
    const std::string ciphered = SampleCrypt::AESEncryptString(xml.c_str(), SampleCrypt::pass().c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    cipheredRule_ = ciphered;
}

void WebServiceStandIn::setFile(const std::string &path, const std::string &content)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_[path] = content;
}

void WebServiceStandIn::setRoute(const std::string &path, TestHttpServer::Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(handler);
}

void WebServiceStandIn::setDelay(const std::string &path, int milliseconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    delays_[path] = milliseconds;
}

std::vector<SignedReport> WebServiceStandIn::reports() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

SignedReport WebServiceStandIn::readSignedQuery(const std::string &query)
{
    const auto fields = queryFields(query);
    SignedReport report;
    const auto data = fields.find("data");
    const auto sign = fields.find("sign");
    if (data == fields.end() || sign == fields.end())
        return report;
    const std::string digest = cMD5().CalcMD5FromString(data->second.c_str());
    // The signature covers the data while it is still enciphered. Deciphering follows even when
    // the signature does not match, so a refused report can still carry its JSON.
    report.signatureValid = algoHMAC::getSign(digest, data->second) == sign->second;
    report.json = base::Base64Decode(business::PhpCurrencyEncrypt::PhpDecode(data->second));
    return report;
}

ServerReply WebServiceStandIn::answer(const ServerRequest &request)
{
    const std::string path = pathOnly(request.path);
    TestHttpServer::Handler route;
    int delay = 0;
    std::string rule;
    std::map<std::string, std::string>::const_iterator file;
    bool hasFile = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto found = routes_.find(path); found != routes_.end())
            route = found->second;
        if (auto found = delays_.find(path); found != delays_.end())
            delay = found->second;
        rule = cipheredRule_;
        file = files_.find(path);
        hasFile = file != files_.end();
    }
    ServerReply reply;
    // The route was copied out and runs without the lock, so a test's handler may call the setters
    // without a deadlock.
    if (route) {
        reply = route(request);
    } else if (path == "/update/qavrnupdv1.dat") {
        reply.body = rule;
    } else if (hasFile) {
        std::string content;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            content = files_[path];
        }
        reply = TestHttpServer::serveContent(request, content);
    } else if (path == "/Tj/ol_detail") {
        const SignedReport report = readSignedQuery(request.body);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reports_.push_back(report);
        }
        reply.status = report.signatureValid ? 200 : 403;
        reply.body = report.signatureValid ? "ok" : "refused";
    } else if (path == "/customerService/service") {
        reply = page("customer service");
    } else if (path == "/user/wx") {
        reply = page("wx login");
    } else if (path == "/user/qq") {
        reply = page("qq login");
    } else {
        reply.status = 404;
        reply.body = "not found";
    }
    // Adds to a delay the route set itself: 100 in its reply and 200 from setDelay give 300.
    reply.delayMs += delay;
    return reply;
}

bool writeInstallationIni(const std::string &home, const std::string &installTime, const std::string &channelId)
{
    const std::string folder = home + "/MarvaneUser";
    // mkdir makes one level, so home must exist already; a folder from an earlier call is reused.
    mkdir(folder.c_str(), 0700);
    const std::wstring file = StrC::FromUTF8Str(folder + "/MarvaneUser.ini");
    bool ok = WritePrivateProfileString(L"Globals", L"InstallTime", StrC::FromUTF8Str(installTime).c_str(), file);
    if (!channelId.empty()) {
        const std::string ciphered = business::QidEncrypt::QidEncode(channelId);
        // The write stands before ok, so it is attempted even when the install time could not be
        // written.
        ok = WritePrivateProfileString(L"Globals", L"Spreader", StrC::FromUTF8Str(ciphered).c_str(), file) && ok;
    }
    return ok;
}

}  // namespace marvane::test
