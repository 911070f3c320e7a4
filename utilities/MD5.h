#pragma once
// The MD5 message digest of RFC 1321 as an incremental context, with a one-call digest of a text.

#include <cstdint>
#include <string>

// A progress sink: whoever digests a long input reports its total and progress here.
class MD5Callback {
public:
    virtual ~MD5Callback() = default;
    virtual void OnProgress() = 0;
    // Sets the total and restarts progress at 0.
    virtual void SetTotal(unsigned long long total);
    // Adds to the progress, never beyond the total.
    void UpdateCurrent(unsigned long long done);

protected:
    unsigned long long total_ = 0;
    unsigned long long current_ = 0;
};

class cMD5 {
public:
    // The callback is kept (not owned) for the caller's progress reports; the digest never calls it.
    explicit cMD5(MD5Callback *callback = nullptr);
    virtual ~cMD5() = default;

    void MD5Init();
    void MD5Update(unsigned char *input, unsigned int length);
    // Writes the 16 digest bytes and clears the context: MD5Init before using it again.
    void MD5Final(unsigned char *digest);
    // As MD5Final, as 32 lower-case hexadecimal characters.
    std::string MD5FinalToString();
    // The digest of the text up to its NUL, in lower-case hexadecimal.
    std::string CalcMD5FromString(const char *text);

    // One 64-byte block (16 little-endian words) into the state.
    void MD5Transform(unsigned int *state, unsigned int *input);
    // Turns input words into host order; nothing to do on little-endian machines.
    void byteReverse(unsigned char *buffer, unsigned int words);

private:
    // Digests the 64 bytes of block_.
    void transformBlock();

    uint32_t state_[4];
    uint32_t bits_[2];
    unsigned char block_[64];
    MD5Callback *callback_;
};
