// The payee's ECDSA signature over an invoice.
#pragma once

#include <bantrel/bolt11.hpp>
#include <bantrel/result.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bantrel::bolt11::detail {

// Checks the signature of message_hash. With a payee key (from 'n') the
// signature must be in low-S form and verify against it; without one the key
// is recovered from the signature and recovery id. Yields the payee key.
Result<PublicKey, std::string> check_signature(const Hash256& message_hash,
                                               const std::array<std::uint8_t, 64>& signature, std::uint8_t recovery_id,
                                               const std::optional<PublicKey>& payee);

// True when bytes form a valid compressed secp256k1 public key.
bool is_valid_public_key(const PublicKey& key);

}  // namespace bantrel::bolt11::detail
