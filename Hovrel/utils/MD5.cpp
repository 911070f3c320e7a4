/*
 * Computes MD5 through QCryptographicHash, which holds the running state. The constructors and the
 * other overloads feed it through the pointer-and-length update(). The first digest() or
 * toString() copies the result into digest_ and sets finished_, and only reset() opens the object
 * for new input.
 */
#include "utils/MD5.h"

#include <QByteArray>
#include <QCryptographicHash>

MD5::MD5() : hash_(std::make_unique<QCryptographicHash>(QCryptographicHash::Md5)) {}

MD5::MD5(const void *input, size_t length) : MD5()
{
    update(input, length);
}

MD5::MD5(const std::string &input) : MD5()
{
    update(input);
}

MD5::MD5(std::ifstream &input) : MD5()
{
    update(input);
}

MD5::~MD5() = default;

void MD5::update(const void *input, size_t length)
{
    if (finished_ || input == nullptr)
        return;
    const char *bytes = static_cast<const char *>(input);
    // QCryptographicHash takes an int-sized view at a time.
    constexpr size_t kPiece = 1u << 30;
    while (length > 0) {
        // An input of 2.5 GiB goes in as two pieces of 1 GiB and one of 0.5 GiB.
        const size_t piece = length < kPiece ? length : kPiece;
        hash_->addData(QByteArrayView(bytes, static_cast<qsizetype>(piece)));
        bytes += piece;
        length -= piece;
    }
}

void MD5::update(const std::string &input)
{
    update(input.data(), input.size());
}

void MD5::update(std::ifstream &input)
{
    if (!input)
        return;
    char block[1024];
    // A short read sets the fail state and ends the loop, but its gcount() bytes are still added:
    // 2500 bytes arrive as 1024, 1024 and 452.
    while (input) {
        input.read(block, sizeof block);
        update(block, static_cast<size_t>(input.gcount()));
    }
    input.close();
}

void MD5::finish()
{
    if (finished_)
        return;
    const QByteArray result = hash_->result();
    std::copy(result.begin(), result.end(), digest_);
    finished_ = true;
}

const unsigned char *MD5::digest()
{
    finish();
    return digest_;
}

std::string MD5::toString()
{
    return bytesToHexString(digest(), sizeof digest_);
}

void MD5::reset()
{
    hash_->reset();
    std::fill(std::begin(digest_), std::end(digest_), 0);
    finished_ = false;
}

std::string MD5::bytesToHexString(const void *input, size_t length)
{
    static const char kDigits[] = "0123456789abcdef";
    const auto *bytes = static_cast<const unsigned char *>(input);
    std::string text;
    text.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // The high half comes first: 0x4F gives "4", then "f".
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}
