#pragma once
// One HTTP request and its response, shared between the caller, the client and the response callback.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace network {

struct HttpResponse;

struct HttpRequest {
    enum Type { GET = 0, POST = 1, PUT = 2, DELETE = 3 };
    using Callback =
        std::function<void(const std::shared_ptr<HttpRequest> &, const std::shared_ptr<HttpResponse> &)>;

    int requestType = GET;
    std::string url;
    std::vector<char> requestData;  // the body of a POST or PUT
    std::string tag;                // the caller's label; the client never reads it
    Callback responseCallback;      // called once after the transfer; may be empty
    std::vector<std::string> headers;  // complete header lines ("Name: value")
    std::string uploadFilePath;     // PUT only: a file whose contents are the body
};

struct HttpResponse {
    // True when the transfer ran and a status code was read: a 404 or a 500 still "succeeds".
    bool succeed = false;
    std::vector<char> responseData;    // the body, after content decoding
    std::vector<char> responseHeader;  // the raw header bytes of every response received (redirects included)
    long responseCode = -1;
    std::string errorBuffer;  // libcurl's description of a failed transfer
};

}  // namespace network
