// Lower-case hexadecimal text for keys, ids and signatures.
#pragma once

#include <bantrel/result.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::nostr {

std::string to_hex(std::span<const std::uint8_t> bytes);

// Accepts upper- and lower-case digits; fails on an odd length or a non-digit.
Result<std::vector<std::uint8_t>, std::string> from_hex(std::string_view text);

// True when text is exactly `digits` characters from 0-9 and a-f.
bool is_lower_hex(std::string_view text, std::size_t digits);

}  // namespace bantrel::nostr
