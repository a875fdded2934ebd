// NIP-44 version 2 encrypted payloads: secp256k1 ECDH, HKDF-SHA256, padding,
// ChaCha20 and HMAC-SHA256, in base64.
#pragma once

#include <bantrel/nostr/keys.hpp>
#include <bantrel/result.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bantrel::nostr::nip44 {

// Plaintexts of 1 to 65535 bytes; the longest padded message is 65536.
inline constexpr std::size_t max_plaintext_bytes = 65535;

// The long-term key of a pair of users; the same from either side. Wiped on
// destruction.
class ConversationKey {
public:
    static Result<ConversationKey, std::string> from_bytes(std::span<const std::uint8_t> bytes);
    ConversationKey(const ConversationKey& other) = default;
    ConversationKey& operator=(const ConversationKey& other) = default;
    ~ConversationKey();

    const std::array<std::uint8_t, 32>& bytes() const noexcept { return bytes_; }

private:
    ConversationKey() = default;
    friend ConversationKey conversation_key(const SecretKey&, const XOnlyPublicKey&);
    std::array<std::uint8_t, 32> bytes_{};
};

ConversationKey conversation_key(const SecretKey& own, const XOnlyPublicKey& peer);

// The per-message keys derived from the conversation key and the nonce.
struct MessageKeys {
    std::array<std::uint8_t, 32> chacha_key{};
    std::array<std::uint8_t, 12> chacha_nonce{};
    std::array<std::uint8_t, 32> hmac_key{};
    MessageKeys() = default;
    MessageKeys(const MessageKeys&) = delete;
    MessageKeys& operator=(const MessageKeys&) = delete;
    ~MessageKeys();
};

void message_keys(const ConversationKey& key, std::span<const std::uint8_t, 32> nonce, MessageKeys& out);

// The padded size of a plaintext of `unpadded` bytes (1 to 65535).
std::size_t padded_length(std::size_t unpadded);

// With a fresh random nonce. Fails on an empty or too long plaintext.
Result<std::string, std::string> encrypt(std::string_view plaintext, const ConversationKey& key);
// With the given nonce; for tests against published vectors only.
Result<std::string, std::string> encrypt(std::string_view plaintext, const ConversationKey& key,
                                         std::span<const std::uint8_t, 32> nonce);

// Errors start with "invalid payload length", "unknown encryption version",
// "invalid base64", "invalid MAC" or "invalid padding". The plaintext is
// returned as the bytes that were sent; whether they are UTF-8 is the
// caller's question.
Result<std::string, std::string> decrypt(std::string_view payload, const ConversationKey& key);

}  // namespace bantrel::nostr::nip44
