/*
 * Accepts loopback connections on one thread and answers one HTTP request on each in a worker
 * thread of its own, plain or through OpenSSL. A worker parses the request, records it, asks the
 * handler for a reply and writes that reply, paced by its delays. The request log and the set of
 * open sockets are shared under one mutex; the stop flag and the counters are atomic. Destruction
 * sets the flag first, then ends the accept thread, then wakes and joins the workers.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>

#include <openssl/ssl.h>

namespace marvane::test {

namespace {

const char *reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

std::string lower(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The byte stream of one connection, plain or TLS.
class Connection {
public:
    // The descriptor is only borrowed: serve() closes it. Without a TLS context ssl_ stays null,
    // and the other methods test that to choose the plain socket calls.
    Connection(int fd, SSL_CTX *tls) : fd_(fd)
    {
        if (tls != nullptr) {
            ssl_ = SSL_new(tls);
            SSL_set_fd(ssl_, fd);
        }
    }
    ~Connection()
    {
        if (ssl_ != nullptr) {
            // This still writes to the socket, so the object has to be gone before the descriptor
            // is closed; serve() sees to that with an inner scope.
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
    }
    bool handshake() { return ssl_ == nullptr || SSL_accept(ssl_) == 1; }
    long read(char *buffer, size_t size)
    {
        if (ssl_ != nullptr)
            return SSL_read(ssl_, buffer, static_cast<int>(size));
        return ::recv(fd_, buffer, size, 0);
    }
    bool write(const std::string &bytes)
    {
        size_t done = 0;
        // One call may take only part of the bytes, so the rest is offered again from where it
        // stopped. An empty string succeeds without any call.
        while (done < bytes.size()) {
            long sent = ssl_ != nullptr ? SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done))
                                        : ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += static_cast<size_t>(sent);
        }
        return true;
    }

private:
    int fd_;
    SSL *ssl_ = nullptr;
};

// Fills the request from the stream; false when the peer stops early or the request line lacks its
// two spaces, and the request may then be partly filled.
bool readRequest(Connection &connection, ServerRequest &request)
{
    std::string data;
    char buffer[4096];
    size_t headerEnd;
    // The whole text is searched again after each read, since the blank line may arrive split over
    // two reads.
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
        long got = connection.read(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(got));
    }
    std::string head = data.substr(0, headerEnd);
    // A read does not stop at the blank line, so this may already hold the start of the body.
    std::string rest = data.substr(headerEnd + 4);
    size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the method "GET" and the path
    // "/a".
    size_t space1 = requestLine.find(' ');
    size_t space2 = requestLine.find(' ', space1 + 1);
    if (space1 == std::string::npos || space2 == std::string::npos)
        return false;
    request.method = requestLine.substr(0, space1);
    request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos)
            end = head.size();
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t valueStart = line.find_first_not_of(' ', colon + 1);
            // Names are lowered here because header() looks them up exactly as given. A repeated
            // name keeps its last value.
            request.headers[lower(line.substr(0, colon))] =
                valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        }
        pos = end + 2;
    }
    // Has to go out before the body is read: such a client holds the body back until it sees this
    // line.
    if (lower(request.header("expect")) == "100-continue" && !connection.write("HTTP/1.1 100 Continue\r\n\r\n"))
        return false;
    size_t length = request.header("content-length").empty() ? 0 : std::stoul(request.header("content-length"));
    while (rest.size() < length) {
        long got = connection.read(buffer, sizeof buffer);
        if (got <= 0)
            return false;
        rest.append(buffer, static_cast<size_t>(got));
    }
    // Bytes beyond the declared length are dropped, and without a Content-Length the body is
    // empty.
    request.body = rest.substr(0, length);
    return true;
}

}  // namespace

std::string ServerRequest::header(const std::string &lowerName) const
{
    // A missing header and one with an empty value look the same to the caller.
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

TestHttpServer::TestHttpServer(Handler handler, SSL_CTX *tls) : handler_(std::move(handler)), tls_(tls)
{
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test process
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname below reads back which it was.
    address.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listenFd_, 64);
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket already listens: a client may connect as soon as the
    // constructor returns and waits in the backlog until it is accepted.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer()
{
    stopping_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    // Once this thread has ended no worker or socket is added any more, so workers_ can be walked
    // below without the lock.
    acceptThread_.join();
    ::close(listenFd_);
    {
        // Shutting the sockets down wakes workers blocked in a read or write. The lock is released
        // before the joins, because each worker takes it to remove its socket and would otherwise
        // wait for ever.
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : openFds_)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &worker : workers_)
        worker.join();
}

std::string TestHttpServer::url(const std::string &path) const
{
    return std::string(tls_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TestHttpServer::deadAddress()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);  // nothing listens there any more
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

std::vector<ServerRequest> TestHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void TestHttpServer::acceptLoop()
{
    while (!stopping_) {
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            break;
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            ::close(fd);
            break;
        }
        // Entered before the worker starts and under the lock, so the worker's own erase cannot
        // come first.
        openFds_.insert(fd);
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

bool TestHttpServer::sleepUnlessStopping(int ms) const
{
    // Sleeps in steps of 5 ms so that a long delay does not hold up the destructor. With 0 ms it
    // just tells whether the server is still running.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping_)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_;
}

void TestHttpServer::serve(int fd)
{
    {
        // The inner scope ends the TLS session while the socket is still open.
        Connection connection(fd, tls_);
        ServerRequest request;
        if (connection.handshake() && readRequest(connection, request)) {
            {
                // Recorded before the handler runs, so a request shows in requests() even while
                // its answer is delayed. The lock is not held during the handler, which may
                // therefore call requests() itself.
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(request);
            }
            // Requests count as side by side from their arrival until their answer starts: the client
            // cannot send its next request before that, however late this thread gets to close the socket.
            int now = ++active_;
            int peak = peak_;
            // A failed exchange reloads peak, so the loop ends when this count is stored or
            // another thread has stored one at least as high.
            while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
            }
            ServerReply reply = handler_(request);
            const bool answer = sleepUnlessStopping(reply.delayMs);
            --active_;
            if (answer) {
                // Content-Length gives the full body size for HEAD too, although no body follows
                // then.
                std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reasonPhrase(reply.status)
                    + "\r\nConnection: close\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
                for (const auto &header : reply.headers)
                    head += header.first + ": " + header.second + "\r\n";
                head += "\r\n";
                bool ok = connection.write(head);
                if (request.method != "HEAD") {
                    // A body of 10 bytes with chunkSize 4 goes out as 4, 4 and 2. An empty body
                    // makes the step 0, but the loop then never runs.
                    size_t step = reply.chunkSize > 0 ? reply.chunkSize : reply.body.size();
                    for (size_t pos = 0; ok && pos < reply.body.size(); pos += step) {
                        ok = connection.write(reply.body.substr(pos, step));
                        if (ok && reply.chunkDelayMs > 0)
                            ok = sleepUnlessStopping(reply.chunkDelayMs);
                    }
                }
            }
        }
    }
    {
        // Removed before the close: the system may reuse the number at once, and the destructor
        // must not shut down a socket that is no longer this one.
        std::lock_guard<std::mutex> lock(mutex_);
        openFds_.erase(fd);
    }
    ::close(fd);
}

ServerReply TestHttpServer::serveContent(const ServerRequest &request, const std::string &content, bool ranges)
{
    ServerReply reply;
    reply.body = content;
    if (ranges)
        reply.headers.emplace_back("Accept-Ranges", "bytes");
    const std::string range = request.header("range");
    if (!ranges || range.compare(0, 6, "bytes=") != 0)
        return reply;
    size_t dash = range.find('-', 6);
    size_t first = std::stoul(range.substr(6, dash - 6));
    // Also catches empty content, for which size() - 1 below would wrap around.
    if (first >= content.size()) {
        reply.status = 416;
        reply.body.clear();
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(content.size()));
        return reply;
    }
    // For "bytes=2-5" of 10 bytes, last becomes min(9, 5) = 5, the body is the 4 bytes from 2 on
    // and the header says "bytes 2-5/10". With "bytes=2-" last stays 9.
    size_t last = content.size() - 1;
    if (dash != std::string::npos && dash + 1 < range.size())
        last = std::min(last, static_cast<size_t>(std::stoul(range.substr(dash + 1))));
    reply.status = 206;
    reply.body = content.substr(first, last - first + 1);
    reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/"
                                                    + std::to_string(content.size()));
    return reply;
}

}  // namespace marvane::test
