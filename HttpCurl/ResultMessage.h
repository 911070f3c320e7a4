#pragma once
// The outcome of an operation: an empty text means success, any text is the failure's description.

#include <string>

namespace network {

class ResultMessage {
public:
    ResultMessage() = default;
    explicit ResultMessage(const std::string &message) : message_(message) {}

    // A failure; an empty text becomes "Unknown Error" so that a failure always has a description.
    static ResultMessage fail(const std::string &message);

    const std::string &getErrorMessage() const { return message_; }
    bool wasOk() const { return message_.empty(); }
    bool failed() const { return !message_.empty(); }
    explicit operator bool() const { return wasOk(); }
    bool operator!() const { return failed(); }

    bool operator==(const ResultMessage &other) const { return message_ == other.message_; }
    bool operator!=(const ResultMessage &other) const { return message_ != other.message_; }

private:
    std::string message_;
};

}  // namespace network
