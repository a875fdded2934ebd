// Base64 (RFC 4648, standard alphabet, with padding), read strictly: the
// encrypted payloads of NIP-04 and NIP-44 come from other peers.
#pragma once

#include <bantrel/result.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::nostr::detail {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Fails on a length that is not a multiple of 4, a character outside the
// alphabet, misplaced padding, or padding bits that are not zero.
Result<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text);

}  // namespace bantrel::nostr::detail
