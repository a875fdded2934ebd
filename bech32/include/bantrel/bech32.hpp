// Bech32 (BIP-173) text encoding: a human-readable prefix, the separator '1',
// 5-bit data groups and a six-character checksum. Used for NIP-19 entities and
// BOLT11 invoices, which need longer texts than the 90 characters of BIP-173,
// so every call takes its own maximum length.
#pragma once

#include <bantrel/result.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::bech32 {

enum class Error {
    TooLong,              // text longer than the caller's maximum
    TooShort,             // fewer than six checksum characters after the separator
    MissingSeparator,     // no '1' in the text
    EmptyHrp,             // nothing before the separator
    InvalidHrpCharacter,  // prefix character outside US-ASCII 33..126
    InvalidCharacter,     // data character outside the bech32 alphabet
    MixedCase,            // upper- and lower-case letters together
    InvalidChecksum,
    InvalidValue,    // a data value of 32 or more handed to encode
    InvalidPadding,  // convert_bits: leftover bits too many or not zero
};

// Short English text for the error, e.g. "invalid checksum".
std::string_view to_string(Error error);

inline constexpr std::size_t default_max_length = 90;

struct Decoded {
    std::string hrp;                 // always lower case
    std::vector<std::uint8_t> data;  // 5-bit groups, checksum removed
};

// Encodes hrp and 5-bit groups; the text is lower case. Fails when a group is
// 32 or more, the prefix is empty or has characters outside 33..126, or the
// result would be longer than max_length.
Result<std::string, Error> encode(std::string_view hrp, std::span<const std::uint8_t> data,
                                  std::size_t max_length = default_max_length);

// Decodes a text of at most max_length characters, all lower or all upper case.
Result<Decoded, Error> decode(std::string_view text, std::size_t max_length = default_max_length);

// Regroups bits, e.g. bytes (8) to bech32 groups (5) and back. With pad, a
// final incomplete group is filled with zero bits. Without pad (decoding),
// leftover bits must number less than from_bits and all be zero, else
// InvalidPadding. Values that do not fit from_bits give InvalidValue.
Result<std::vector<std::uint8_t>, Error> convert_bits(std::span<const std::uint8_t> data, unsigned from_bits,
                                                      unsigned to_bits, bool pad);

// Bytes in, text out: convert_bits(8 -> 5, padded) then encode.
Result<std::string, Error> encode_bytes(std::string_view hrp, std::span<const std::uint8_t> bytes,
                                        std::size_t max_length = default_max_length);

struct DecodedBytes {
    std::string hrp;
    std::vector<std::uint8_t> bytes;
};

// Text in, bytes out: decode then convert_bits(5 -> 8, strict padding).
Result<DecodedBytes, Error> decode_bytes(std::string_view text, std::size_t max_length = default_max_length);

}  // namespace bantrel::bech32
