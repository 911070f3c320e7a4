/*
 * Carries out HTTP requests with libcurl, one fresh easy handle per transfer. send and
 * sendImmediate create the response and lead to processResponse, on the calling thread or another
 * one, which picks a function by request type and then calls the callback. That function hands its
 * own options to transfer, which applies the common ones first, performs the request, fills the
 * response and stores the cookies. Concurrent transfers share the client's settings, so its
 * strings and cookie list sit behind mutexes.
 */
#include "HttpClient.h"

#include <cstdio>
#include <thread>

#include "CurlLibrary.h"

#include "file_util.h"

namespace network {

namespace {

// Serves body and headers alike, each with its own vector as sink. libcurl calls it once per
// piece, so bytes are appended, and returning anything but the full size would abort the transfer:
// 1 * 1400 bytes in, 1400 returned.
size_t writeCallback(char *data, size_t size, size_t count, void *sink)
{
    auto *bytes = static_cast<std::vector<char> *>(sink);
    bytes->insert(bytes->end(), data, data + size * count);
    return size * count;
}

size_t readCallback(char *buffer, size_t size, size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<FILE *>(file));
}

// One easy handle and its header list, released together.
class Curl {
public:
    Curl() : curl_(curlLibrary().easy_init()) {}
    // The header list goes last because the handle refers to it without a copy.
    ~Curl()
    {
        if (curl_ != nullptr)
            curlLibrary().easy_cleanup(curl_);
        if (headers_ != nullptr)
            curlLibrary().slist_free_all(headers_);
    }
    Curl(const Curl &) = delete;
    Curl &operator=(const Curl &) = delete;

    CURL *handle() const { return curl_; }

    // easy_setopt is variadic and reads the argument by the option's type, so plain numbers must
    // arrive as long (1L, not 1).
    template <typename Value>
    bool set(CURLoption option, Value value)
    {
        return curlLibrary().easy_setopt(curl_, option, value) == CURLE_OK;
    }

    // The sinks and the error buffer are kept as plain pointers, so they must outlive the handle.
    // The first option libcurl refuses ends the setup with false, and transfer then skips the
    // request.
    bool init(const HttpClient &client, const HttpRequest &request, void *dataSink, void *headerSink,
              char *errorBuffer)
    {
        if (curl_ == nullptr)
            return false;
        if (!set(CURLOPT_NOSIGNAL, 1L) || !set(CURLOPT_ACCEPT_ENCODING, ""))
            return false;
        // COOKIEFILE loads the stored cookies and COOKIEJAR names the file they are saved to when
        // the handle is cleaned up; this is how cookies pass from one handle to a later one.
        const std::string cookieFile = client.getCookieFilename();
        if (!cookieFile.empty()
            && (!set(CURLOPT_COOKIEFILE, cookieFile.c_str()) || !set(CURLOPT_COOKIEJAR, cookieFile.c_str())))
            return false;
        // Both are in seconds. The first covers the whole transfer, connecting included: with the
        // default 60, a connection that takes 25 leaves 35 for the rest.
        if (!set(CURLOPT_TIMEOUT, static_cast<long>(client.getTimeoutForRead()))
            || !set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(client.getTimeoutForConnect())))
            return false;
        if (!setVerification(client.getSSLVerification()))
            return false;
        for (const std::string &line : request.headers)
            headers_ = curlLibrary().slist_append(headers_, line.c_str());
        if (!request.headers.empty() && !set(CURLOPT_HTTPHEADER, headers_))
            return false;
        if (client.getDebugTrace() && !set(CURLOPT_VERBOSE, 1L))
            return false;
        return set(CURLOPT_URL, request.url.c_str()) && set(CURLOPT_WRITEFUNCTION, writeCallback)
            && set(CURLOPT_WRITEDATA, dataSink) && set(CURLOPT_HEADERFUNCTION, writeCallback)
            && set(CURLOPT_HEADERDATA, headerSink) && set(CURLOPT_ERRORBUFFER, errorBuffer);
    }

private:
    // Peer and host are always verified. A CA file replaces the system store (its bundle and its folder).
    bool setVerification(const std::string &caFile)
    {
        if (!set(CURLOPT_SSL_VERIFYPEER, 1L) || !set(CURLOPT_SSL_VERIFYHOST, 2L))
            return false;
        if (caFile.empty())
            return true;
        return set(CURLOPT_CAINFO, caFile.c_str()) && set(CURLOPT_CAPATH, static_cast<const char *>(nullptr));
    }

    CURL *curl_;
    curl_slist *headers_ = nullptr;
};

// A request body as libcurl's POST fields; never a null pointer, which would make libcurl read stdin.
bool setBody(CURL *curl, const std::vector<char> &body)
{
    static const char empty[] = "";
    const char *data = body.empty() ? empty : body.data();
    // libcurl does not copy POSTFIELDS, so body must stay unchanged until the transfer ends. The
    // explicit size lets the body contain null characters.
    return curlLibrary().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK
        && curlLibrary().easy_setopt(curl, CURLOPT_POSTFIELDS, data) == CURLE_OK;
}

}  // namespace

HttpClient *HttpClient::getInstance()
{
    // Thread-safe one-time creation; the client lives until the process ends (its pool's workers may be
    // running transfers at exit, so it is never torn down).
    static HttpClient *const instance = new HttpClient;
    return instance;
}

HttpClient::HttpClient() : threadPool_("HttpThreadPool")
{
    threadPool_.start(4);
    curlLibrary().global_init(CURL_GLOBAL_WIN32);
}

HttpClient::~HttpClient()
{
    threadPool_.stop();
    curlLibrary().global_cleanup();
}

void HttpClient::enableCookies(const std::string &cookieFilename)
{
    std::lock_guard<std::mutex> lock(cookieFileMutex_);
    cookieFilename_ = cookieFilename.empty() ? std::string("cookieFile.txt") : cookieFilename;
    // Starts an empty list, so getCookies forgets earlier cookies. storeCookies relies on cookie_
    // being set whenever the flag is.
    cookie_ = std::make_shared<HttpCookie>();
    cookiesEnabled_ = true;
}

std::string HttpClient::getCookieFilename() const
{
    std::lock_guard<std::mutex> lock(cookieFileMutex_);
    return cookieFilename_;
}

std::vector<CookieInfo> HttpClient::getCookies() const
{
    std::lock_guard<std::mutex> lock(cookieFileMutex_);
    return cookie_ ? cookie_->getCookies() : std::vector<CookieInfo>();
}

void HttpClient::setSSLVerification(const std::string &caFilename)
{
    std::lock_guard<std::mutex> lock(sslCaFileMutex_);
    sslCaFilename_ = caFilename;
}

void HttpClient::setSSLVerification(std::string &&caFilename)
{
    std::lock_guard<std::mutex> lock(sslCaFileMutex_);
    sslCaFilename_ = std::move(caFilename);
}

std::string HttpClient::getSSLVerification() const
{
    std::lock_guard<std::mutex> lock(sslCaFileMutex_);
    return sslCaFilename_;
}

void HttpClient::send(const std::shared_ptr<HttpRequest> &request, bool async)
{
    auto response = std::make_shared<HttpResponse>();
    if (async) {
        // The lambda holds shared pointers, so both objects live until the work is done even if
        // the caller drops its own. mutable is needed because processResponse takes the response
        // by non-const reference.
        threadPool_.run([this, request, response]() mutable { processResponse(request, response); });
        return;
    }
    processResponse(request, response);
}

void HttpClient::sendImmediate(const std::shared_ptr<HttpRequest> &request, bool async)
{
    auto response = std::make_shared<HttpResponse>();
    if (async) {
        std::thread([this, request, response]() mutable { processResponse(request, response); }).detach();
        return;
    }
    processResponse(request, response);
}

void HttpClient::processResponse(const std::shared_ptr<HttpRequest> &request,
                                 std::shared_ptr<HttpResponse> &response)
{
    switch (request->requestType) {
    case HttpRequest::GET:
        doGet(request, response);
        break;
    case HttpRequest::POST:
        doPost(request, response);
        break;
    case HttpRequest::PUT:
        doPut(request, response);
        break;
    case HttpRequest::DELETE:
        doDelete(request, response);
        break;
    default:
        break;  // an unknown type makes no transfer; the callback still gets the untouched response
    }
    // Calling a copy lets the callback replace or clear request->responseCallback while it runs.
    HttpRequest::Callback callback = request->responseCallback;
    if (callback)
        callback(request, response);
}

void HttpClient::transfer(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response,
                          const std::function<bool(void *curl)> &configure)
{
    char errorBuffer[CURL_ERROR_SIZE] = {};  // outlives the handle, which writes into it
    Curl curl;
    long status = -1;
    CURLcode code = CURLE_FAILED_INIT;
    if (curl.init(*this, *request, &response->responseData, &response->responseHeader, errorBuffer)
        && configure(curl.handle())) {
        code = curlLibrary().easy_perform(curl.handle());
        // A 404 ends as CURLE_OK with status 404 and counts as success; a refused connection ends
        // in an error code and leaves status at -1.
        if (code == CURLE_OK) {
            CURLcode read = curlLibrary().easy_getinfo(curl.handle(), CURLINFO_RESPONSE_CODE, &status);
            if (read == CURLE_OK) {
                response->responseCode = status;
                response->succeed = true;
            } else {
                std::fprintf(stderr, "curlLibrary().easy_perform() failed: %s\n", curlLibrary().easy_strerror(read));
                code = read;
            }
        }
    }
    if (!response->succeed) {
        response->responseCode = status;
        response->succeed = false;
        response->errorBuffer = errorBuffer;
        // The buffer stays empty when there was no handle to start with; code is then still
        // CURLE_FAILED_INIT and supplies the text.
        if (response->errorBuffer.empty())
            response->errorBuffer = curlLibrary().easy_strerror(code);
    }
    // Must run before curl goes out of scope, since the cookies are read from the handle. It is
    // reached after failures too, hence the null check there.
    storeCookies(curl.handle());
}

void HttpClient::storeCookies(void *curl)
{
    std::lock_guard<std::mutex> lock(cookieFileMutex_);
    if (!cookiesEnabled_ || curl == nullptr)
        return;
    curl_slist *cookies = nullptr;
    if (curlLibrary().easy_getinfo(static_cast<CURL *>(curl), CURLINFO_COOKIELIST, &cookies) != CURLE_OK)
        cookies = nullptr;
    cookie_->setCookies(cookies);
}

void HttpClient::doGet(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response)
{
    transfer(request, response,
             [](void *curl) { return curlLibrary().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK; });
}

void HttpClient::doPost(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response)
{
    // Redirects are not followed: the 3xx answer is the result.
    transfer(request, response, [&request](void *curl) {
        return curlLibrary().easy_setopt(curl, CURLOPT_POST, 1L) == CURLE_OK && setBody(curl, request->requestData);
    });
}

void HttpClient::doPut(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response)
{
    // A file that cannot be opened counts as no file.
    FILE *upload = FileUtil::Open(request->uploadFilePath, "rb");
    const int64_t uploadSize = FileUtil::GetFileSize(upload);
    // The lambda runs inside transfer, so the captured reference stays valid and the file is still
    // open while libcurl reads it.
    transfer(request, response, [&request, upload, uploadSize](void *curl) {
        // Setting POST fields makes the request a POST; the custom verb changes only the name that
        // is sent.
        bool ok = curlLibrary().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT") == CURLE_OK
            && setBody(curl, request->requestData);
        // UPLOAD, set after the body, switches libcurl to readCallback, so with a file requestData
        // is not sent.
        if (ok && upload != nullptr) {
            ok = curlLibrary().easy_setopt(curl, CURLOPT_UPLOAD, 1L) == CURLE_OK
                && curlLibrary().easy_setopt(curl, CURLOPT_READFUNCTION, readCallback) == CURLE_OK
                && curlLibrary().easy_setopt(curl, CURLOPT_READDATA, upload) == CURLE_OK
                && curlLibrary().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(uploadSize))
                    == CURLE_OK;
        }
        return ok;
    });
    FileUtil::Close(upload);
}

void HttpClient::doDelete(const std::shared_ptr<HttpRequest> &request, std::shared_ptr<HttpResponse> &response)
{
    // libcurl keeps a custom verb across redirects, so a redirected request is a DELETE as well.
    // requestData is not sent.
    transfer(request, response, [](void *curl) {
        return curlLibrary().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE") == CURLE_OK
            && curlLibrary().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    });
}

}  // namespace network
