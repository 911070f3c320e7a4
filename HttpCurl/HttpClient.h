#pragma once
// The process-wide HTTP client over libcurl's easy interface: one easy handle per request, run in the
// caller's thread or on a pool of four workers ("HttpThreadPool"). TLS peer and host-name verification is
// always on: against the system's CA store, or against the CA file set with setSSLVerification.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "HttpCookie.h"
#include "HttpRequest.h"
#include "ThreadPool.h"

namespace network {

class HttpClient {
public:
    // Created on the first call (from any thread, once) and never destroyed.
    static HttpClient *getInstance();

    // Turns libcurl's cookie engine on with this cookie file ("cookieFile.txt" when empty).
    void enableCookies(const std::string &cookieFilename);
    std::string getCookieFilename() const;
    // The cookies libcurl held after the latest transfer (empty while cookies are off).
    std::vector<CookieInfo> getCookies() const;

    // A CA bundle that replaces the system's CA store for peer verification; empty for the system store.
    void setSSLVerification(const std::string &caFilename);
    void setSSLVerification(std::string &&caFilename);
    std::string getSSLVerification() const;

    void setTimeoutForConnect(int seconds) { timeoutForConnect_ = seconds; }
    int getTimeoutForConnect() const { return timeoutForConnect_; }
    // The time-out of the whole transfer.
    void setTimeoutForRead(int seconds) { timeoutForRead_ = seconds; }
    int getTimeoutForRead() const { return timeoutForRead_; }

    // libcurl's transfer trace on standard error, headers included: a debugging aid, off by default.
    void setDebugTrace(bool on) { debugTrace_ = on; }
    bool getDebugTrace() const { return debugTrace_; }

    // Runs the request and then its callback; with async the work goes to the pool and send returns at once.
    void send(const std::shared_ptr<HttpRequest> &request, bool async = false);
    // As send, but an asynchronous request gets a detached thread of its own.
    void sendImmediate(const std::shared_ptr<HttpRequest> &request, bool async = false);

private:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    void processResponse(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response);
    void doGet(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response);
    void doPost(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response);
    void doPut(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response);
    void doDelete(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response);
    // One transfer on a fresh easy handle: common options, then configure (false skips the transfer).
    void transfer(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response,
                  const std::function<bool(void *curl)> &configure);
    void storeCookies(void *curl);

    mutable std::mutex cookieFileMutex_;
    std::string cookieFilename_;
    mutable std::mutex sslCaFileMutex_;
    std::string sslCaFilename_;
    std::atomic<int> timeoutForConnect_{30};
    std::atomic<int> timeoutForRead_{60};
    std::atomic<bool> debugTrace_{false};
    std::shared_ptr<HttpCookie> cookie_;
    bool cookiesEnabled_ = false;
    ThreadPool threadPool_;
};

}  // namespace network
