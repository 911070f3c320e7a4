#pragma once

#include <cstdint>

namespace ofd {

// The verdict on one seal or signature: the number a record's `status` and a finding's `status` carry.
// A record whose checks failed in several ways carries the first of ContentFailed, CertificateFault,
// OutsideValidity and Uncheckable that one of its findings gave. Numbers 2 and 4 are never given; a number
// this list does not name is read like any failure: only Verified passes.
enum class SealVerdict : std::int32_t {
    Verified = 0,          // every check passed
    ContentFailed = 1,     // a protected part changed, is missing or unreadable, or a signature does not verify
    OutsideValidity = 3,   // a time lies outside a validity: the seal's, the signer's or the maker's certificate
    CertificateFault = 5,  // a certificate is unreadable or not the seal's, or the maker's signature fails
    Uncheckable = 6,       // an algorithm, form or time the checker cannot read, or more work than one check may
                           // do; given only when nothing else failed
};

}  // namespace ofd
