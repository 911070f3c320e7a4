#pragma once
// A random version-4 UUID text (RFC 4122): 36 lower-case characters, every random bit drawn from the
// system's random source.

#include <string>

class UUID {
public:
    // Holds a fresh randomUUID(). Throws std::runtime_error when the random source cannot be read.
    UUID();
    const std::string &text() const { return text_; }
    // A new random UUID text on every call.
    std::string randomUUID() const;

private:
    std::string text_;
};
