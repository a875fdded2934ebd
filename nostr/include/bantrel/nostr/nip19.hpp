// NIP-19 bech32 entities: npub and naddr.
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::nostr {

// Longest naddr text accepted or produced.
inline constexpr std::size_t naddr_max_length = 5000;

std::string encode_npub(const XOnlyPublicKey& pubkey);
// From 64 hex digits; fails when they are not a valid x-only key.
Result<std::string, std::string> encode_npub(std::string_view pubkey_hex);
// Requires prefix "npub" and 32 bytes that form a valid x-only key.
Result<XOnlyPublicKey, std::string> decode_npub(std::string_view text);

// The address of an addressable event with optional relay hints.
struct AddressPointer {
    std::string identifier;  // the "d" tag value
    std::string pubkey_hex;  // 64 lower-case hex digits
    std::uint32_t kind = 0;
    std::vector<std::string> relays;

    friend bool operator==(const AddressPointer&, const AddressPointer&) = default;
};

// TLVs in the order: 3 kind (4 bytes big-endian), 2 pubkey (32 bytes), 1 per
// relay in list order, 0 identifier. Fails when the pubkey is not 64 hex
// digits, a value is longer than 255 bytes, or the text would exceed 5000
// characters.
Result<std::string, std::string> encode_naddr(const AddressPointer& pointer);

// Requires prefix "naddr", a valid checksum, at most 5000 characters, and the
// identifier, pubkey (32 bytes) and kind (4 bytes) TLVs; unknown TLV types are
// skipped, the first of a repeated identifier/pubkey/kind wins.
Result<AddressPointer, std::string> decode_naddr(std::string_view text);

}  // namespace bantrel::nostr
