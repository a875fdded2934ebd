/*
 * Hashes a byte string in one OpenSSL call and returns the raw 32-byte digest; a failed call or an
 * unexpected digest length throws instead of returning.
 */
#include "sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace bantrel::nostr::detail {

std::array<std::uint8_t, 32> sha256(std::string_view data) {
    std::array<std::uint8_t, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        // Only an out-of-memory condition inside OpenSSL gets here.
        throw std::runtime_error("SHA-256 computation failed");
    }
    return digest;
}

}  // namespace bantrel::nostr::detail
