// The x coordinate of the shared secp256k1 point, unhashed, as NIP-04 and
// NIP-44 both use it.
#pragma once

#include <bantrel/nostr/keys.hpp>

#include <array>
#include <cstdint>

namespace bantrel::nostr::detail {

// A 32-byte secret that is wiped when it goes.
struct SecretBytes32 {
    std::array<std::uint8_t, 32> bytes{};
    SecretBytes32() = default;
    SecretBytes32(const SecretBytes32&) = delete;
    SecretBytes32& operator=(const SecretBytes32&) = delete;
    ~SecretBytes32();
};

// Both keys are already checked by their types, so this cannot fail.
void shared_x(const SecretKey& secret, const XOnlyPublicKey& peer, SecretBytes32& out);

}  // namespace bantrel::nostr::detail
