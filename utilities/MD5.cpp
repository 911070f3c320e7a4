/*
 * Digests a byte stream in 64-byte blocks and keeps an incomplete block between calls. The order
 * is MD5Init, any number of MD5Update calls, then MD5Final or MD5FinalToString; CalcMD5FromString
 * runs the whole sequence. bits_ holds the message length and also tells how full block_ is, so
 * the two must change together. Full blocks pass through transformBlock to MD5Transform, which
 * folds them into state_.
 */
#include "MD5.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Progress is reset before the notification, so OnProgress never sees the old progress against the
// new total.
void MD5Callback::SetTotal(unsigned long long total)
{
    total_ = total;
    current_ = 0;
    OnProgress();
}

void MD5Callback::UpdateCurrent(unsigned long long done)
{
    // Comparing with the remaining room instead of the sum avoids overflow for a huge done. With
    // total 100 and progress 90, done 20 exceeds the 10 left, so progress becomes 100.
    current_ = done > total_ - current_ ? total_ : current_ + done;
    OnProgress();
}

namespace {

// bits must lie between 1 and 31, since a shift by 32 is undefined; the table below stays within 4
// to 23.
inline uint32_t rotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// The four round functions of RFC 1321, section 3.4.
inline uint32_t f(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t g(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t h(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t i(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// Per step: the constant T[i] = floor(2^32 * |sin(i + 1)|) and the rotation.
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// The row is the round, the column the step modulo 4.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

bool hostIsLittleEndian()
{
    const uint32_t one = 1;
    unsigned char first;
    // Copies the byte at the lowest address: 1 on a little-endian machine, 0 on a big-endian one.
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

cMD5::cMD5(MD5Callback *callback) : callback_(callback)
{
    MD5Init();
}

void cMD5::MD5Init()
{
    state_[0] = 0x67452301;
    state_[1] = 0xefcdab89;
    state_[2] = 0x98badcfe;
    state_[3] = 0x10325476;
    bits_[0] = 0;
    bits_[1] = 0;
    std::memset(block_, 0, sizeof block_);
}

// Works in place, so buffer must hold 4 * words writable bytes.
void cMD5::byteReverse(unsigned char *buffer, unsigned int words)
{
    if (hostIsLittleEndian())
        return;
    for (unsigned int w = 0; w < words; ++w, buffer += 4) {
        std::swap(buffer[0], buffer[3]);
        std::swap(buffer[1], buffer[2]);
    }
}

void cMD5::MD5Transform(unsigned int *state, unsigned int *input)
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        int round = step / 16;
        uint32_t mixed;
        int word;
        switch (round) {
        case 0: mixed = f(b, c, d); word = step; break;
        // Each round visits all 16 words in its own order: here step 16 takes word 81 % 16 = 1 and
        // step 17 word 6.
        case 1: mixed = g(b, c, d); word = (5 * step + 1) % 16; break;
        case 2: mixed = h(b, c, d); word = (3 * step + 5) % 16; break;
        default: mixed = i(b, c, d); word = (7 * step) % 16; break;
        }
        // The sums must wrap modulo 2^32, which unsigned arithmetic guarantees.
        uint32_t next = b + rotateLeft(a + mixed + input[word] + kSine[step], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding to the old state, rather than replacing it, chains this block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void cMD5::transformBlock()
{
    // The swap works on a copy, so block_ stays in message order, and memcpy into words avoids
    // alignment and aliasing trouble.
    unsigned char bytes[64];
    std::memcpy(bytes, block_, sizeof bytes);
    byteReverse(bytes, 16);
    unsigned int words[16];
    std::memcpy(words, bytes, sizeof words);
    MD5Transform(state_, words);
}

void cMD5::MD5Update(unsigned char *input, unsigned int length)
{
    // Bytes already waiting in block_, read before the count changes: 800 bits are 100 bytes, so
    // 36 are waiting.
    uint32_t used = (bits_[0] >> 3) & 0x3f;
    uint32_t low = bits_[0] + (static_cast<uint32_t>(length) << 3);
    // A sum smaller than before means the low word wrapped, so one is carried. The three top bits
    // that length << 3 loses are added to the high word as length >> 29.
    if (low < bits_[0])
        ++bits_[1];
    bits_[0] = low;
    bits_[1] += length >> 29;

    if (used != 0) {
        uint32_t space = 64 - used;
        if (length < space) {
            std::memcpy(block_ + used, input, length);
            return;
        }
        std::memcpy(block_ + used, input, space);
        transformBlock();
        input += space;
        length -= space;
    }
    while (length >= 64) {
        std::memcpy(block_, input, 64);
        transformBlock();
        input += 64;
        length -= 64;
    }
    // Fewer than 64 bytes remain, possibly none; they wait for the next update or for MD5Final.
    std::memcpy(block_, input, length);
}

void cMD5::MD5Final(unsigned char *digest)
{
    uint32_t used = (bits_[0] >> 3) & 0x3f;
    block_[used++] = 0x80;
    // The length needs the last 8 bytes. A 55-byte tail plus the 0x80 marker makes 56 and just
    // fits; a 60-byte tail makes 61, so this block is zero-filled and digested, and the length
    // goes into another.
    if (used > 56) {
        std::memset(block_ + used, 0, 64 - used);
        transformBlock();
        used = 0;
    }
    // The message length in bits goes into the last 8 bytes, low word first, each little-endian.
    std::memset(block_ + used, 0, 56 - used);
    for (int k = 0; k < 4; ++k) {
        block_[56 + k] = static_cast<unsigned char>(bits_[0] >> (8 * k));
        block_[60 + k] = static_cast<unsigned char>(bits_[1] >> (8 * k));
    }
    transformBlock();
    // Each state word is written low byte first whatever the host order: digest[5] is bits 8 to 15
    // of state_[1].
    for (int k = 0; k < 16; ++k)
        digest[k] = static_cast<unsigned char>(state_[k / 4] >> (8 * (k % 4)));
    std::memset(state_, 0, sizeof state_);
    std::memset(block_, 0, sizeof block_);
}

std::string cMD5::MD5FinalToString()
{
    unsigned char digest[16];
    MD5Final(digest);
    // Every snprintf writes two digits and a NUL that the next pair overwrites; the last NUL lands
    // in hex[32].
    char hex[33];
    for (int k = 0; k < 16; ++k)
        std::snprintf(hex + 2 * k, 3, "%02x", digest[k]);
    return std::string(hex, 32);
}

std::string cMD5::CalcMD5FromString(const char *text)
{
    // Starting afresh drops any unfinished digest in this object. A null text gives the same
    // digest as an empty one.
    MD5Init();
    if (text != nullptr)
        MD5Update(reinterpret_cast<unsigned char *>(const_cast<char *>(text)),
                  static_cast<unsigned int>(std::strlen(text)));
    return MD5FinalToString();
}
