/*
 * Sends real requests through the HttpClient singleton to a local server and checks both what the
 * server received and what the callback got. sendNow turns a synchronous send into a plain return
 * value; the asynchronous tests keep their state in a shared object and wait on an event instead.
 * The client is one object for the whole process, so a setting made in one test carries over to
 * the next unless it is put back, as the timeout and CA file tests do.
 */
#include "HttpClient.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "Event.h"
#include "TempDir.h"
#include "TestCertificates.h"
#include "TestHttpServer.h"

using namespace std::chrono_literals;
using marvane::test::ServerReply;
using marvane::test::ServerRequest;
using marvane::test::TestHttpServer;
using network::HttpClient;
using network::HttpRequest;
using network::HttpResponse;

namespace {

// Besides the response it records the thread that ran the callback, which tells a pool worker, a
// separate thread and the caller apart.
struct Result {
    std::shared_ptr<HttpResponse> response;
    std::string threadName;
    std::thread::id threadId;
};

std::string text(const std::vector<char> &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The callback holds a reference to result, so that object must live until the callback has run. A
// synchronous send ensures this by itself; the sendImmediate test keeps the Result in a shared
// object for the same reason.
std::shared_ptr<HttpRequest> makeRequest(int type, const std::string &url, Result &result)
{
    auto request = std::make_shared<HttpRequest>();
    request->requestType = type;
    request->url = url;
    request->responseCallback = [&result](const std::shared_ptr<HttpRequest> &,
                                          const std::shared_ptr<HttpResponse> &response) {
        result.response = response;
        result.threadName = network::Thread::currentName();
        result.threadId = std::this_thread::get_id();
    };
    return request;
}

// Runs one request on the calling thread. fill is applied last, so it can add headers and data or
// override what makeRequest set. By the time send returns with false as its second argument, the
// callback has run and the local result is filled.
Result sendNow(int type, const std::string &url, const std::function<void(HttpRequest &)> &fill = {})
{
    Result result;
    auto request = makeRequest(type, url, result);
    if (fill)
        fill(*request);
    HttpClient::getInstance()->send(request, false);
    return result;
}

// A routing server: "/redirect" answers 302 to "/target"; "/missing" 404; "/slow" after 3 s; "/busy" after 1 s
// (long enough that every pool worker is inside a request at once, even on a loaded machine); "/wait" after
// 200 ms; the rest 200 at once.
ServerReply route(const ServerRequest &request)
{
    ServerReply reply;
    if (request.path == "/redirect") {
        reply.status = 302;
        reply.headers.emplace_back("Location", "/target");
        reply.body = "moved";
    } else if (request.path == "/target") {
        reply.body = "arrived by " + request.method;
    } else if (request.path == "/missing") {
        reply.status = 404;
        reply.body = "<h1>no such page</h1>";
    } else if (request.path == "/slow") {
        reply.delayMs = 3000;
        reply.body = "late";
    } else if (request.path == "/cookie") {
        reply.headers.emplace_back("Set-Cookie", "sid=abc123; Path=/");
        reply.body = "cookie set";
    } else {
        reply.delayMs = request.path == "/wait" ? 200 : request.path == "/busy" ? 1000 : 0;
        reply.body = request.method + " " + request.path + " " + request.body;
    }
    return reply;
}

TEST(HttpClient, GetFollowsRedirectsAndPostDoesNot)
{
    TestHttpServer server(route);
    Result get = sendNow(HttpRequest::GET, server.url("/redirect"));
    ASSERT_TRUE(get.response);
    EXPECT_TRUE(get.response->succeed);
    EXPECT_EQ(get.response->responseCode, 200);
    EXPECT_EQ(text(get.response->responseData), "arrived by GET");
    // The header text still holds the status line of the first answer, although responseCode is
    // that of the last one.
    EXPECT_NE(text(get.response->responseHeader).find("302 Found"), std::string::npos);

    Result post = sendNow(HttpRequest::POST, server.url("/redirect"), [](HttpRequest &request) {
        request.requestData = {'a', '=', '1'};
    });
    EXPECT_TRUE(post.response->succeed);
    EXPECT_EQ(post.response->responseCode, 302);
    EXPECT_EQ(text(post.response->responseData), "moved");

    auto requests = server.requests();
    // The GET accounts for two requests, the redirect and its target, and the POST for one. A POST
    // that followed the redirect would make it four.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].path, "/target");
    EXPECT_EQ(requests[2].method, "POST");
    EXPECT_EQ(requests[2].body, "a=1");
}

TEST(HttpClient, PostAndDeleteCarryTheirMethodAndHeaderLines)
{
    TestHttpServer server(route);
    Result empty = sendNow(HttpRequest::POST, server.url("/form"), [](HttpRequest &request) {
        request.headers = {"X-Marvane: yes", "Content-Type: text/plain"};
    });
    // The server echoes method, path and body with spaces between them, so an empty body leaves a
    // space at the end.
    EXPECT_EQ(text(empty.response->responseData), "POST /form ");
    Result removed = sendNow(HttpRequest::DELETE, server.url("/item/7"));
    EXPECT_EQ(removed.response->responseCode, 200);
    EXPECT_EQ(text(removed.response->responseData), "DELETE /item/7 ");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("x-marvane"), "yes");
    EXPECT_EQ(requests[0].header("content-type"), "text/plain");
    // A POST without data must still announce a length of 0, so the server knows that no body
    // follows.
    EXPECT_EQ(requests[0].header("content-length"), "0");
    // Header lines belong to one request and must not carry over to the next one sent by the same
    // client.
    EXPECT_TRUE(requests[1].header("x-marvane").empty());
}

// Covers both sources of a PUT body: a file, or requestData when no file path is set. Standard
// error must stay empty because curl's verbose trace goes there by default and would print the
// Authorization header.
TEST(HttpClient, PutSendsTheFileBodyAndTracesNothing)
{
    TestHttpServer server(route);
    marvane::test::TempDir dir;
    const std::string path = dir.file("upload.bin");
    std::ofstream(path, std::ios::binary) << std::string("0123456789");

    testing::internal::CaptureStderr();
    Result put = sendNow(HttpRequest::PUT, server.url("/files/a"), [&path](HttpRequest &request) {
        request.uploadFilePath = path;
        request.headers = {"Authorization: Bearer secret-token"};
    });
    Result putData = sendNow(HttpRequest::PUT, server.url("/files/b"), [](HttpRequest &request) {
        request.requestData = {'x', 'y'};
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_TRUE(put.response->succeed);
    EXPECT_EQ(text(put.response->responseData), "PUT /files/a 0123456789");
    EXPECT_EQ(text(putData.response->responseData), "PUT /files/b xy");
}

// succeed says that a response came back, not that its status was good, so callers have to look at
// responseCode as well.
TEST(HttpClient, ErrorStatusStillSucceedsWithItsCodeAndBody)
{
    TestHttpServer server(route);
    Result result = sendNow(HttpRequest::GET, server.url("/missing"));
    EXPECT_TRUE(result.response->succeed);
    EXPECT_EQ(result.response->responseCode, 404);
    EXPECT_EQ(text(result.response->responseData), "<h1>no such page</h1>");
    EXPECT_TRUE(result.response->errorBuffer.empty());
}

TEST(HttpClient, DeadPortFailsQuietlyWithTheErrorText)
{
    testing::internal::CaptureStderr();
    Result result = sendNow(HttpRequest::GET, TestHttpServer::deadAddress() + "/");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(result.response) << "the callback runs for a failed transfer too";
    EXPECT_FALSE(result.response->succeed);
    // -1 stands for having no HTTP status at all; errorBuffer then carries the reason.
    EXPECT_EQ(result.response->responseCode, -1);
    EXPECT_FALSE(result.response->errorBuffer.empty());
}

// A type the client doesn't know still ends in a callback with a failed response, so a caller
// waiting for its answer is not left hanging, and the server sees no request.
TEST(HttpClient, UnknownRequestTypeMakesNoTransfer)
{
    TestHttpServer server(route);
    Result result = sendNow(7, server.url("/"));
    ASSERT_TRUE(result.response);
    EXPECT_FALSE(result.response->succeed);
    EXPECT_EQ(result.response->responseCode, -1);
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClient, AsynchronousRequestsRunOnThePoolAndComeBack)
{
    TestHttpServer server(route);
    // Two more than the four workers, so some requests have to wait in the queue until a worker is
    // free.
    constexpr size_t count = 6;
    // Owned jointly with the callbacks, which may still be unwinding when the test has seen the last one.
    struct Outcome {
        std::mutex mutex;
        std::set<std::string> workers;
        std::vector<long> codes;
        network::Event allDone{false};
    };
    auto outcome = std::make_shared<Outcome>();
    for (size_t i = 0; i < count; ++i) {
        auto request = std::make_shared<HttpRequest>();
        request->url = server.url("/busy");
        request->responseCallback = [outcome](const std::shared_ptr<HttpRequest> &,
                                              const std::shared_ptr<HttpResponse> &response) {
            // Several workers run this callback at once, so the set and the vector are changed
            // under the lock.
            std::lock_guard<std::mutex> lock(outcome->mutex);
            outcome->workers.insert(network::Thread::currentName());
            outcome->codes.push_back(response->responseCode);
            if (outcome->codes.size() == count)
                outcome->allDone.set();
        };
        auto before = std::chrono::steady_clock::now();
        HttpClient::getInstance()->send(request, true);
        // The server holds its reply for 1000 ms, so a send that waited for it would exceed the
        // 900 ms limit.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 900ms) << "send(async) does not wait for the reply";
    }
    ASSERT_TRUE(outcome->allDone.wait(20000));
    std::lock_guard<std::mutex> lock(outcome->mutex);
    EXPECT_EQ(outcome->codes, std::vector<long>(count, 200));
    EXPECT_EQ(server.peakConnections(), 4) << "four workers run requests side by side";
    // Just an upper bound, since a worker that finishes early can take more than one request.
    EXPECT_LE(outcome->workers.size(), 4u);
    for (const std::string &name : outcome->workers)
        EXPECT_EQ(name.rfind("Thread", 0), 0u) << name;
}

TEST(HttpClient, SendImmediateRunsOnAThreadOfItsOwn)
{
    TestHttpServer server(route);
    struct Outcome {
        Result result;
        network::Event done{false};
    };
    auto outcome = std::make_shared<Outcome>();
    auto request = makeRequest(HttpRequest::GET, server.url("/wait"), outcome->result);
    auto record = request->responseCallback;
    // Wraps the recording callback so that the result is stored before the event is set; the other
    // way round, the test could wake and read an empty response. Capturing outcome keeps alive the
    // Result that the inner callback refers to.
    request->responseCallback = [outcome, record](const std::shared_ptr<HttpRequest> &r,
                                                  const std::shared_ptr<HttpResponse> &s) {
        record(r, s);
        outcome->done.set();
    };
    HttpClient::getInstance()->sendImmediate(request, true);
    ASSERT_TRUE(outcome->done.wait(10000));
    const Result &result = outcome->result;
    EXPECT_EQ(result.response->responseCode, 200);
    EXPECT_NE(result.threadId, std::this_thread::get_id());
    // Pool workers carry names that begin with "Thread", while the thread started for this one
    // request has no name.
    EXPECT_EQ(result.threadName, "") << "not a pool worker";
}

TEST(HttpClient, WholeTransferTimeoutHolds)
{
    TestHttpServer server(route);
    HttpClient *client = HttpClient::getInstance();
    // Expects the default limits, so a test that changes them on the singleton has to restore
    // them.
    EXPECT_EQ(client->getTimeoutForConnect(), 30);
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    // One second against a reply that comes after three, so the transfer must be cut off by the
    // client.
    client->setTimeoutForRead(1);
    auto before = std::chrono::steady_clock::now();
    Result result = sendNow(HttpRequest::GET, server.url("/slow"));
    auto took = std::chrono::steady_clock::now() - before;
    // Put back before the checks, so the short limit does not reach later tests.
    client->setTimeoutForRead(60);
    EXPECT_FALSE(result.response->succeed);
    EXPECT_EQ(result.response->responseCode, -1);
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(result.response->errorBuffer.find("imed out"), std::string::npos) << result.response->errorBuffer;
    EXPECT_LT(took, 2500ms);
}

// The cookie's Path=/ makes it valid for "/echo" too, so the second request shows it being sent
// back, while getCookies shows it being stored.
TEST(HttpClient, CookiesFromResponsesAreKept)
{
    marvane::test::TempDir dir;
    TestHttpServer server(route);
    HttpClient *client = HttpClient::getInstance();
    client->enableCookies(dir.file("jar.txt"));
    EXPECT_EQ(client->getCookieFilename(), dir.file("jar.txt"));
    sendNow(HttpRequest::GET, server.url("/cookie"));
    sendNow(HttpRequest::GET, server.url("/echo"));

    auto cookies = client->getCookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].domain, "127.0.0.1");
    EXPECT_EQ(cookies[0].name, "sid");
    EXPECT_EQ(cookies[0].value, "abc123");
    EXPECT_EQ(server.requests().back().header("cookie"), "sid=abc123");
}

class HttpsClient : public testing::Test {
protected:
    // Clears the CA file after each test, even one ended early by a failed ASSERT, because the
    // singleton would carry the path into the next test.
    void TearDown() override { HttpClient::getInstance()->setSSLVerification(""); }

    static Result get(const std::string &url) { return sendNow(HttpRequest::GET, url); }

    marvane::test::TestCertificateAuthority authority;
    marvane::test::TempDir dir;
};

TEST_F(HttpsClient, PeerIsVerifiedAgainstTheConfiguredCaOnly)
{
    auto context = authority.serverContext("IP:127.0.0.1,DNS:localhost");
    TestHttpServer server(route, context.get());
    const std::string caFile = dir.file("ca.pem");
    ASSERT_TRUE(authority.writeCaFile(caFile));

    // Tried while no CA file is set, so the refusal and the later success differ in that one
    // setting.
    Result untrusted = get(server.url("/target"));
    EXPECT_FALSE(untrusted.response->succeed) << "a certificate of an unknown CA is refused";
    EXPECT_EQ(untrusted.response->responseCode, -1);
    EXPECT_FALSE(untrusted.response->errorBuffer.empty());

    HttpClient::getInstance()->setSSLVerification(caFile);
    EXPECT_EQ(HttpClient::getInstance()->getSSLVerification(), caFile);
    Result trusted = get(server.url("/target"));
    EXPECT_TRUE(trusted.response->succeed) << trusted.response->errorBuffer;
    EXPECT_EQ(text(trusted.response->responseData), "arrived by GET");
}

TEST_F(HttpsClient, HostNameMustMatchTheCertificate)
{
    auto context = authority.serverContext("DNS:elsewhere.test");
    TestHttpServer server(route, context.get());
    const std::string caFile = dir.file("ca.pem");
    ASSERT_TRUE(authority.writeCaFile(caFile));
    HttpClient::getInstance()->setSSLVerification(caFile);
    Result result = get(server.url("/target"));
    EXPECT_FALSE(result.response->succeed);
    EXPECT_NE(result.response->errorBuffer.find("127.0.0.1"), std::string::npos) << result.response->errorBuffer;
}

}  // namespace
