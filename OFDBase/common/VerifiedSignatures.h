#pragma once
// The signature checks one seal check has made, each once, by its exact inputs: the algorithm, the DER of the
// certificate whose key checks it, the bytes signed and the signature. The signatures of a document stamped
// with one seal again and again each carry that seal, whose maker's signature is the same check every time;
// the check is a pure function of those inputs, so every signature that asks it again is given the outcome
// of the first ask, and its verdict is still its own.
//
// What is kept is charged by the bytes of its inputs and bounded: past kMaxKeptBytes a check is made for its
// ask alone. One check uses it at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ofd {

class VerifiedSignatures {
public:
    using Bytes = std::vector<unsigned char>;
    static constexpr std::size_t kMaxKeptBytes = std::size_t(8) << 20;

    struct Inputs {
        std::string algorithm;
        Bytes certificate;
        Bytes form;
        Bytes signature;
        bool operator<(const Inputs &other) const;
        std::size_t bytes() const { return algorithm.size() + certificate.size() + form.size() + signature.size(); }
    };

    // What `check` says of the inputs, asked on the first ask only.
    bool verifies(Inputs inputs, const std::function<bool()> &check);
    // What the checks kept are charged.
    std::size_t keptBytes() const { return kept; }

private:
    std::map<Inputs, bool> known;
    std::size_t kept = 0;
};

}  // namespace ofd
