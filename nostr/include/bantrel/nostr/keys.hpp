// BIP-340 keys, event signing and verification (libsecp256k1).
#pragma once

#include <bantrel/nostr/event.hpp>
#include <bantrel/result.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bantrel::nostr {

// A 32-byte x-only public key known to be a point on the curve.
class XOnlyPublicKey {
public:
    // 64 hex digits (either case); fails when not a valid x-only key.
    static Result<XOnlyPublicKey, std::string> from_hex(std::string_view hex);
    static Result<XOnlyPublicKey, std::string> from_bytes(std::span<const std::uint8_t> bytes);

    const std::array<std::uint8_t, 32>& bytes() const noexcept { return bytes_; }
    std::string to_hex() const;  // 64 lower-case hex digits

    friend bool operator==(const XOnlyPublicKey&, const XOnlyPublicKey&) = default;

private:
    explicit XOnlyPublicKey(const std::array<std::uint8_t, 32>& bytes) : bytes_(bytes) {}
    std::array<std::uint8_t, 32> bytes_;
};

// A 32-byte secret key. Move-only, wiped on destruction, has no printer.
class SecretKey {
public:
    static Result<SecretKey, std::string> from_hex(std::string_view hex);
    static Result<SecretKey, std::string> from_bytes(std::span<const std::uint8_t> bytes);
    // A fresh key from the system's random source; fails only when that
    // source does.
    static Result<SecretKey, std::string> generate();

    SecretKey(SecretKey&& other) noexcept;
    SecretKey& operator=(SecretKey&& other) noexcept;
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    ~SecretKey();

    // Raw bytes for the signing code; never log them.
    const std::array<std::uint8_t, 32>& secret_bytes() const noexcept { return bytes_; }

private:
    SecretKey() = default;
    std::array<std::uint8_t, 32> bytes_{};
};

XOnlyPublicKey public_key(const SecretKey& key);

// Signs the event with the key: pubkey becomes the key's, id is recomputed
// from the fields (the id handed in is ignored), sig is BIP-340 with fresh
// auxiliary randomness. Fails when a text is not valid UTF-8 or kind is
// negative.
Result<NostrEvent, std::string> sign_event(const UnsignedNostrEvent& event, const SecretKey& key);

// True when the id matches the fields and sig is a valid BIP-340 signature of
// the id by pubkey.
bool verify_event(const NostrEvent& event);

}  // namespace bantrel::nostr
