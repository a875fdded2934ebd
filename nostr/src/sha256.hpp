// SHA-256 through OpenSSL libcrypto.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bantrel::nostr::detail {

std::array<std::uint8_t, 32> sha256(std::string_view data);

}  // namespace bantrel::nostr::detail
