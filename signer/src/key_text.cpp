/*
 * Turns a secret key given as text into a key object. The spelling is settled first, from the
 * prefix or the 64 digits alone, and the trimmed text then goes to the matching reader, which does
 * the full decoding. An ncryptsec is opened in two steps: scrypt turns the password and salt into
 * a symmetric key, and that key opens the sealed secret. Both of these sit in buffers that are
 * wiped when they go out of scope, whichever return is taken.
 */
#include "key_text.hpp"

#include <bantrel/bech32.hpp>

#include <openssl/crypto.h>
#include <sodium.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace bantrel::signer {
namespace {

constexpr std::string_view nsec_prefix = "nsec";
constexpr std::string_view ncryptsec_prefix = "ncryptsec";

// NIP-49's layout: version, log_n, salt, nonce, key security byte (the
// associated data), then the sealed key and its tag.
constexpr std::uint8_t ncryptsec_version = 0x02;
constexpr std::size_t salt_size = 16;
constexpr std::size_t nonce_size = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// The 32 bytes of the key and a 16-byte tag, 48 in all.
constexpr std::size_t sealed_size = 32 + crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t ncryptsec_size = 1 + 1 + salt_size + nonce_size + 1 + sealed_size;  // 91
// 91 bytes in bech32 with its prefix take 162 characters.
constexpr std::size_t ncryptsec_max_length = 200;
constexpr std::uint8_t highest_key_security_byte = 0x02;

// The result is a view into the same buffer, so it must not outlive it. For " ab\n" the first kept
// index is 1 and the last is 2, giving length 2; text of white space only gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const auto first = text.find_first_not_of(space);
    if (first == text.npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool is_key_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Matches the prefix in either case, followed by bech32's separator '1'. The prefix must be given
// in lower-case letters, as the capital is computed from it. The size test comes first because it
// keeps the index of the separator in range.
bool has_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() <= prefix.size() || text[prefix.size()] != '1') return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        if (c != prefix[i] && c != prefix[i] - 'a' + 'A') return false;
    }
    return true;
}

// Wipes a buffer that held key material when it goes.
template <std::size_t N>
struct SecretBytes {
    std::array<std::uint8_t, N> bytes{};
    // A plain memset on memory about to go could be optimised away; OPENSSL_cleanse is not.
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

Result<nostr::SecretKey, std::string> read_nsec(std::string_view text) {
    auto decoded = bech32::decode_bytes(text);
    if (!decoded) return fail("not a valid nsec: " + std::string(bech32::to_string(decoded.error())));
    // has_prefix looked at the first '1', while bech32 splits at the last one: "nsec1x1..." gets
    // this far with the prefix "nsec1x".
    if (decoded->hrp != nsec_prefix) return fail(std::string("not a valid nsec: a 1 too many"));
    auto key = nostr::SecretKey::from_bytes(decoded->bytes);
    // Wiped before the result is looked at, so the bytes of a rejected key go too.
    OPENSSL_cleanse(decoded->bytes.data(), decoded->bytes.size());
    if (!key) return fail("not a valid nsec: " + key.error());
    return std::move(*key);
}

Result<nostr::SecretKey, std::string> read_ncryptsec(std::string_view text, std::string_view password,
                                                     std::uint8_t max_log_n) {
    // Standard bech32 stops at 90 characters, too few for an ncryptsec, so a higher limit is
    // passed.
    auto decoded = bech32::decode_bytes(text, ncryptsec_max_length);
    if (!decoded) return fail("not a valid ncryptsec: " + std::string(bech32::to_string(decoded.error())));
    if (decoded->hrp != ncryptsec_prefix) return fail(std::string("not a valid ncryptsec: a 1 too many"));
    const std::vector<std::uint8_t>& bytes = decoded->bytes;
    // The exact size must be settled before any field is read: the indexes and pointers below have
    // no bounds checks of their own.
    if (bytes.size() != ncryptsec_size) {
        return fail("not a valid ncryptsec: it holds " + std::to_string(bytes.size()) + " bytes, not " +
                    std::to_string(ncryptsec_size));
    }
    if (bytes[0] != ncryptsec_version) {
        return fail("an ncryptsec of version " + std::to_string(bytes[0]) + " (only version 2 is known)");
    }
    const std::uint8_t log_n = bytes[1];
    // The text itself chooses log_n, and each step up doubles the scrypt work, so it is bounded
    // before any is done. The bound must stay below 64, or the shift by log_n further down would
    // be undefined.
    if (log_n > max_log_n) {
        return fail("the ncryptsec asks for 2^" + std::to_string(log_n) + " scrypt rounds; at most 2^" +
                    std::to_string(max_log_n) + " are done");
    }
    // The fields start at offsets 2 (salt), 18 (nonce), 42 (key security byte) and 43 (sealed
    // key), which ends at 91.
    const std::uint8_t* salt = bytes.data() + 2;
    const std::uint8_t* nonce = salt + salt_size;
    const std::uint8_t* key_security = nonce + nonce_size;
    const std::uint8_t* sealed = key_security + 1;
    if (*key_security > highest_key_security_byte) {
        return fail("not a valid ncryptsec: unknown key security byte " + std::to_string(*key_security));
    }
    // A positive result means libsodium was already started, so only a negative one is a failure.
    if (sodium_init() < 0) return fail(std::string("libsodium cannot start"));

    SecretBytes<32> symmetric_key;
    // An empty view may hold a null pointer, which libsodium must not get.
    const char* password_bytes = password.empty() ? "" : password.data();
    // Block size 8 and parallelism 1 are fixed by NIP-49 and not carried in the text; only the
    // round count varies, a log_n of 16 giving 65536.
    if (crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const std::uint8_t*>(password_bytes), password.size(),
                                              salt, salt_size, std::uint64_t{1} << log_n, 8, 1,
                                              symmetric_key.bytes.data(), symmetric_key.bytes.size()) != 0) {
        return fail("cannot derive the ncryptsec's key (2^" + std::to_string(log_n) + " scrypt rounds need " +
                    std::to_string((std::uint64_t{128} << log_n) >> 20) + " MiB of memory)");
    }
    SecretBytes<32> secret;
    unsigned long long opened = 0;
    // The key security byte is the associated data, so changing it breaks the tag just as a wrong
    // password does. The two cannot be told apart, hence the message names both.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(secret.bytes.data(), &opened, nullptr, sealed, sealed_size,
                                                   key_security, 1, nonce, symmetric_key.bytes.data()) != 0 ||
        opened != secret.bytes.size()) {
        return fail(std::string("the password does not open this ncryptsec (or the ncryptsec is damaged)"));
    }
    auto key = nostr::SecretKey::from_bytes(secret.bytes);
    if (!key) return fail("the ncryptsec does not hold a valid secret key: " + key.error());
    return std::move(*key);
}

}  // namespace

// Judges the shape only: a damaged nsec1... is still reported as an nsec, and its reader finds the
// damage. This lets import ask for a password before anything is decoded.
Result<KeySpelling, std::string> key_spelling(std::string_view text) {
    text = trimmed(text);
    if (has_prefix(text, nsec_prefix)) return KeySpelling::nsec;
    if (has_prefix(text, ncryptsec_prefix)) return KeySpelling::ncryptsec;
    bool hex = text.size() == 64;
    for (char c : text) hex = hex && is_key_hex_digit(c);
    if (hex) return KeySpelling::hex;
    return fail(std::string("not a key: give an nsec1..., an ncryptsec1... or 64 hexadecimal digits"));
}

Result<nostr::SecretKey, std::string> read_key_text(std::string_view text, std::string_view password,
                                                    std::uint8_t max_log_n) {
    auto spelling = key_spelling(text);
    if (!spelling) return fail(std::move(spelling.error()));
    // key_spelling trimmed only its own copy of the view, and the readers expect no white space
    // around the text.
    text = trimmed(text);
    switch (*spelling) {
        case KeySpelling::nsec: return read_nsec(text);
        case KeySpelling::ncryptsec: return read_ncryptsec(text, password, max_log_n);
        case KeySpelling::hex: {
            auto key = nostr::SecretKey::from_hex(text);
            if (!key) return fail("64 hexadecimal digits that are not a valid secret key: " + key.error());
            return std::move(*key);
        }
    }
    return fail(std::string("not a key"));
}

}  // namespace bantrel::signer
