#pragma once
// Base64 over OpenSSL's filter, one line without line breaks.

#include <string>
#include <vector>

class Base64 {
public:
    // Standard alphabet with "=" padding.
    static std::vector<unsigned char> encode(const std::string &data);
    // The decoded bytes; empty on a decoding error. The text is expected on one line.
    static std::vector<unsigned char> decode(const std::string &text);
    // True when the text decodes to the bytes (never for empty bytes). The text as the bytes encode is
    // recognised without decoding it: a seal check compares hundreds of thousands of check values.
    static bool decodesTo(const std::string &text, const std::vector<unsigned char> &bytes);
};
