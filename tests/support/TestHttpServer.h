#pragma once
// A small HTTP/1.1 server for tests that talk to a web service: listens on 127.0.0.1 on a free port, handles every
// connection on its own thread (one request per connection), optionally over TLS. Tests describe answers
// with a handler; serveContent() adds HEAD and byte ranges for downloads.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace marvane::test {

struct ServerRequest {
    std::string method;
    std::string path;                            // the request target as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string &lowerName) const;
};

struct ServerReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0;       // wait before answering
    size_t chunkSize = 0;  // > 0: send the body in pieces of this size ...
    int chunkDelayMs = 0;  // ... with this pause after each
};

class TestHttpServer {
public:
    using Handler = std::function<ServerReply(const ServerRequest &)>;

    // With a TLS context the server speaks HTTPS (the context stays the caller's).
    explicit TestHttpServer(Handler handler, SSL_CTX *tls = nullptr);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (or https) followed by the path.
    std::string url(const std::string &path) const;

    std::vector<ServerRequest> requests() const;
    // The most requests that were being answered at one moment (from arrival to the start of the answer).
    int peakConnections() const { return peak_; }

    // "http://127.0.0.1:<port>" of a port nothing listens on (taken from the system and given back at once):
    // an address that never answers, refused at once.
    static std::string deadAddress();

    // An answer for a static resource: HEAD gets the headers only, "Range: bytes=N-" (or N-M) gets 206 with
    // Content-Range, or 416 when N lies at or past the end; ranges false ignores Range and answers 200.
    static ServerReply serveContent(const ServerRequest &request, const std::string &content, bool ranges = true);

private:
    void acceptLoop();
    void serve(int fd);
    bool sleepUnlessStopping(int ms) const;

    Handler handler_;
    SSL_CTX *tls_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> active_{0};
    std::atomic<int> peak_{0};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::set<int> openFds_;
    std::vector<ServerRequest> requests_;
};

}  // namespace marvane::test
