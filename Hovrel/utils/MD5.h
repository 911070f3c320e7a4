#pragma once
// The MD5 message digest (RFC 1321), fed in pieces. The digest is finished by the first call of digest()
// or toString(); later feeding is ignored until reset().

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

class QCryptographicHash;

class MD5 {
public:
    MD5();
    MD5(const void *input, size_t length);
    explicit MD5(const std::string &input);
    explicit MD5(std::ifstream &input);
    ~MD5();
    MD5(const MD5 &) = delete;
    MD5 &operator=(const MD5 &) = delete;

    void update(const void *input, size_t length);
    void update(const std::string &input);
    // Reads the stream in blocks of 1024 bytes to its end, then closes it.
    void update(std::ifstream &input);

    // The 16 digest bytes.
    const unsigned char *digest();
    // The digest as 32 lower-case hexadecimal characters.
    std::string toString();
    void reset();

    static std::string bytesToHexString(const void *input, size_t length);

private:
    void finish();

    std::unique_ptr<QCryptographicHash> hash_;
    unsigned char digest_[16] = {};
    bool finished_ = false;
};
