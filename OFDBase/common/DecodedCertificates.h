#pragma once
// The certificates one seal check has decoded, each once, by its DER bytes. The signatures of one signer and
// the seals of one maker name the same certificate again and again, and OpenSSL 3 decodes a certificate's key
// through a chain of decoders it builds anew for every decode, which costs more than the signature check that
// uses the key (each is read as Certificate::forCheck reads it, an SM2 key made from its point without that
// chain). A decoded certificate and its key are only read afterwards, so every signature that names the
// same bytes is checked with the same objects, and its verdict is still its own. One check uses it at a time.
//
// What is kept is charged, by its DER bytes and what a decoded certificate holds beside them, and bounded: past
// kMaxKeptBytes a certificate is decoded for its ask alone, so a signed value listing thousands of certificates
// cannot make the check hold them all. Each decode asks the check's stop first, told the work it is about to
// do (a signed value may list tens of thousands of certificates, and the walk past them asks it too): once it
// says so, no more are decoded and asks get a certificate that is not loaded; the check then says it stopped,
// not what such a certificate would make it say.
//
// The signature checks made with those certificates' keys are kept beside them (VerifiedSignatures), for the
// same check.

#include "common/Certificate.h"
#include "common/VerifiedSignatures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ofd {

class DecodedCertificates {
public:
    // What the certificates kept may take, and what each is charged beside its DER bytes (a decoded X.509
    // certificate with its key holds a few kilobytes).
    static constexpr std::size_t kMaxKeptBytes = std::size_t(16) << 20;
    static constexpr std::size_t kDecodedBytes = 8192;

    // The certificate of the DER bytes, decoded on the first ask (loaded only for bytes that decode); one that
    // is not loaded, undecoded, once the stop has said so. Every ask tells the stop of a decode.
    std::shared_ptr<const Certificate> of(const std::vector<unsigned char> &der);
    // The work the stop is told of: certificates walked past (their names read) and decoded, and bytes of a
    // signed value parsed whole (a parse of megabytes is one step, with a look at the stop after it).
    struct Work {
        std::uint64_t listed = 0;
        std::uint64_t decoded = 0;
        std::uint64_t parsed = 0;
    };
    // Asked before each decode from now on; empty: never.
    void setStop(std::function<bool(const Work &)> stop)
    {
        this->stop = std::move(stop);
        wasStopped = false;
    }
    // Asks the stop now, telling it the work done since the last ask or about to be done (between the steps
    // of a long walk over certificates); true once it has said so.
    bool stopNow(const Work &work)
    {
        if (tally != nullptr) {
            tally->listed += work.listed;
            tally->decoded += work.decoded;
            tally->parsed += work.parsed;
        }
        wasStopped = wasStopped || (stop && stop(work));
        return wasStopped;
    }
    // Adds the work every later ask tells the stop to `into` as well, so that a reading kept for later
    // signatures knows what it took; null: no longer.
    void tallyInto(Work *into) { tally = into; }
    // The stop said so.
    bool stopped() const { return wasStopped; }
    // What the certificates kept are charged.
    std::size_t keptBytes() const { return kept; }
    // The certificates this check has decoded from DER, kept or not.
    std::uint64_t decodes() const { return decoded; }
    // The signature checks this check has made.
    VerifiedSignatures &verifications() { return verified; }

private:
    std::map<std::vector<unsigned char>, std::shared_ptr<const Certificate>> known;
    std::function<bool(const Work &)> stop;
    Work *tally = nullptr;
    bool wasStopped = false;
    std::size_t kept = 0;
    std::uint64_t decoded = 0;
    VerifiedSignatures verified;
};

}  // namespace ofd
