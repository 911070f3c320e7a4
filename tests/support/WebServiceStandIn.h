#pragma once
// A stand-in for the web service on 127.0.0.1, for the account and update tests: the enciphered update rule
// at "/update/qavrnupdv1.dat", packages with byte ranges, the activity report at "/Tj/ol_detail" (which
// checks "sign", deciphers "data" and records the JSON), the customer-service page and the two login
// pages. Tests add routes of their own with setRoute.
#include "TestHttpServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace marvane::test {

// What the service read from one signed request.
struct SignedReport {
    bool signatureValid = false;
    std::string json;  // the deciphered parameters (empty when they did not decipher)
};

class WebServiceStandIn {
public:
    // With a TLS context the stand-in speaks HTTPS.
    explicit WebServiceStandIn(SSL_CTX *tls = nullptr);
    ~WebServiceStandIn();

    // "http://127.0.0.1:<port>" (https with TLS): the value for "WebServiceUrl" and "UpdateServerUrl".
    std::string baseUrl() const;
    std::string url(const std::string &path) const { return baseUrl() + path; }
    TestHttpServer &server() { return *server_; }

    // The update rule as XML; the stand-in serves it enciphered under the rule cipher's settings in force.
    void setRuleXml(const std::string &xml);
    // A package (or any file) served at path with HEAD and byte ranges.
    void setFile(const std::string &path, const std::string &content);
    // A route of the test's own (exact path, query ignored); it wins over the built-in ones.
    void setRoute(const std::string &path, TestHttpServer::Handler handler);
    // A delay before every answer of a path.
    void setDelay(const std::string &path, int milliseconds);

    std::vector<SignedReport> reports() const;
    // Checks a signed query text ("data=...&sign=...", percent-encoded) the way the service does.
    static SignedReport readSignedQuery(const std::string &query);

private:
    ServerReply answer(const ServerRequest &request);

    mutable std::mutex mutex_;
    std::string cipheredRule_;
    std::map<std::string, std::string> files_;
    std::map<std::string, TestHttpServer::Handler> routes_;
    std::map<std::string, int> delays_;
    std::vector<SignedReport> reports_;
    std::unique_ptr<TestHttpServer> server_;
};

// Writes "<home>/MarvaneUser/MarvaneUser.ini" as an installation would: the install time and the channel id
// enciphered with QidEncode (an empty channel id writes no "Spreader").
bool writeInstallationIni(const std::string &home, const std::string &installTime, const std::string &channelId);

}  // namespace marvane::test
