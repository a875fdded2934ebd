// NIP-04 encrypted content: AES-256-CBC under the bare x coordinate of the
// ECDH point, written "<base64 ciphertext>?iv=<base64 iv>". Deprecated in
// favour of NIP-44; spoken only to peers that offer nothing else.
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bantrel::nostr::nip04 {

// Longer contents are refused unread.
inline constexpr std::size_t max_content_chars = 256 * 1024;

// With a fresh random IV.
Result<std::string, std::string> encrypt(std::string_view plaintext, const SecretKey& own, const XOnlyPublicKey& peer);
// With the given IV; for reproducing another implementation's output in tests.
Result<std::string, std::string> encrypt(std::string_view plaintext, const SecretKey& own, const XOnlyPublicKey& peer,
                                         std::span<const std::uint8_t, 16> iv);

Result<std::string, std::string> decrypt(std::string_view content, const SecretKey& own, const XOnlyPublicKey& peer);

}  // namespace bantrel::nostr::nip04
