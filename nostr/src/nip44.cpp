/*
 * Encrypts and decrypts text in a versioned, padded and authenticated payload. conversation_key
 * turns the shared secret of two parties into a reusable key, and message_keys expands that with a
 * nonce into the cipher key, cipher nonce and MAC key of one message. encrypt pads, enciphers,
 * then computes the MAC over nonce and ciphertext; decrypt verifies that MAC before it deciphers
 * and unpads. Bad input comes back as an error result, while a failure in HKDF, ChaCha20 or HMAC
 * throws.
 */
#include <bantrel/nostr/nip44.hpp>

#include "base64.hpp"
#include "ecdh.hpp"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace bantrel::nostr::nip44 {
namespace {

constexpr std::uint8_t version = 2;
constexpr std::size_t nonce_bytes = 32;
constexpr std::size_t mac_bytes = 32;
// version, nonce, the smallest padded message (2 + 32) and the MAC.
constexpr std::size_t min_payload_bytes = 1 + nonce_bytes + 34 + mac_bytes;
// 65536 is the padded size of the longest text that the two-byte length prefix can state, 65535
// bytes.
constexpr std::size_t max_payload_bytes = 1 + nonce_bytes + 2 + 65536 + mac_bytes;
// Checked on the text, before anything is decoded.
constexpr std::size_t min_payload_chars = 132;
// Base64 rounds up to whole groups of three: 65603 bytes need 21868 groups, or 87472 characters.
constexpr std::size_t max_payload_chars = (max_payload_bytes + 2) / 3 * 4;

// Owns the context and frees it on scope exit, also when hkdf throws; a copy would free it twice.
struct KdfContext {
    EVP_KDF_CTX* ctx;
    explicit KdfContext(EVP_KDF_CTX* c) : ctx(c) {}
    ~KdfContext() { EVP_KDF_CTX_free(ctx); }
};

// HKDF with SHA-256 in one mode (extract or expand) through OpenSSL 3.
void hkdf(int mode, std::span<const std::uint8_t> key, std::span<const std::uint8_t> salt_or_info,
          std::span<std::uint8_t> out) {
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), EVP_KDF_free);
    if (!kdf) throw std::runtime_error("HKDF is unavailable");
    KdfContext context(EVP_KDF_CTX_new(kdf.get()));
    if (!context.ctx) throw std::runtime_error("HKDF is unavailable");
    char digest[] = "SHA256";
    // The entries hold pointers to mode, digest and the inputs, so these must stay alive until the
    // derive call.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode),
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.data()), key.size()),
        OSSL_PARAM_construct_octet_string(
            mode == EVP_KDF_HKDF_MODE_EXTRACT_ONLY ? OSSL_KDF_PARAM_SALT : OSSL_KDF_PARAM_INFO,
            const_cast<std::uint8_t*>(salt_or_info.data()), salt_or_info.size()),
        OSSL_PARAM_construct_end(),
    };
    if (EVP_KDF_derive(context.ctx, out.data(), out.size(), params) != 1) {
        throw std::runtime_error("HKDF failed");
    }
}

// ChaCha20 (RFC 8439) from block counter 0; encrypting and decrypting are one.
std::vector<std::uint8_t> chacha20(const MessageKeys& keys, std::span<const std::uint8_t> data) {
    // OpenSSL's IV is the 32-bit little-endian counter followed by the nonce.
    std::array<std::uint8_t, 16> iv{};
    std::copy(keys.chacha_nonce.begin(), keys.chacha_nonce.end(), iv.begin() + 4);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::vector<std::uint8_t> out(data.size());
    int written = 0;
    // A stream cipher puts out as many bytes as it takes in, so the update call yields everything
    // and no final call is needed.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_chacha20(), nullptr, keys.chacha_key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        static_cast<std::size_t>(written) != data.size()) {
        throw std::runtime_error("ChaCha20 failed");
    }
    return out;
}

// The MAC covers the nonce followed by the ciphertext, so a change to either is detected. Both
// directions must join them in this order.
std::array<std::uint8_t, 32> hmac_with_aad(const MessageKeys& keys, std::span<const std::uint8_t, 32> nonce,
                                           std::span<const std::uint8_t> ciphertext) {
    std::vector<std::uint8_t> message(nonce.begin(), nonce.end());
    message.insert(message.end(), ciphertext.begin(), ciphertext.end());
    std::array<std::uint8_t, 32> mac{};
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), keys.hmac_key.data(), static_cast<int>(keys.hmac_key.size()), message.data(), message.size(),
             mac.data(), &length) == nullptr ||
        length != mac.size()) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return mac;
}

// Writes the length as two bytes, high byte first, then the text, then zeros: 5 bytes of text give
// 00 05, the text and 27 zeros, 34 bytes in all. encrypt has to bound the length beforehand, as
// higher bits would be lost.
std::vector<std::uint8_t> pad(std::string_view plaintext) {
    const std::size_t size = plaintext.size();
    std::vector<std::uint8_t> padded(2 + padded_length(size), 0);
    padded[0] = static_cast<std::uint8_t>(size >> 8);
    padded[1] = static_cast<std::uint8_t>(size);
    std::copy(plaintext.begin(), plaintext.end(), padded.begin() + 2);
    return padded;
}

Result<std::string, std::string> unpad(const std::vector<std::uint8_t>& padded) {
    const auto invalid = [] { return fail(std::string("invalid padding")); };
    if (padded.size() < 2) return invalid();
    const std::size_t size = std::size_t{padded[0]} << 8 | padded[1];
    // Recomputing the padded length ties the stated size to the real one: size 33 is accepted only
    // with 66 bytes. As padded_length never returns less than its argument here, the copy below
    // stays inside the buffer.
    if (size == 0 || padded.size() != 2 + padded_length(size)) return invalid();
    return std::string(padded.begin() + 2, padded.begin() + 2 + static_cast<std::ptrdiff_t>(size));
}

}  // namespace

// OPENSSL_cleanse is needed since the compiler may drop a plain memset on an object about to die.
ConversationKey::~ConversationKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

Result<ConversationKey, std::string> ConversationKey::from_bytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 32) return fail(std::string("conversation key must be 32 bytes"));
    ConversationKey key;
    std::copy(bytes.begin(), bytes.end(), key.bytes_.begin());
    return key;
}

MessageKeys::~MessageKeys() {
    OPENSSL_cleanse(chacha_key.data(), chacha_key.size());
    OPENSSL_cleanse(chacha_nonce.data(), chacha_nonce.size());
    OPENSSL_cleanse(hmac_key.data(), hmac_key.size());
}

// The salt is fixed and no nonce takes part, so the result depends only on the two keys passed in
// and can serve many messages.
ConversationKey conversation_key(const SecretKey& own, const XOnlyPublicKey& peer) {
    detail::SecretBytes32 shared;
    detail::shared_x(own, peer, shared);
    static constexpr std::uint8_t salt[] = {'n', 'i', 'p', '4', '4', '-', 'v', '2'};
    ConversationKey key;
    hkdf(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, shared.bytes, salt, key.bytes_);
    return key;
}

// The 76 bytes split into 32 for the cipher key, 12 for its nonce and 32 for the MAC key. Reusing
// a nonce under the same conversation key repeats all three, and with them the keystream.
void message_keys(const ConversationKey& key, std::span<const std::uint8_t, 32> nonce, MessageKeys& out) {
    std::array<std::uint8_t, 76> expanded{};
    hkdf(EVP_KDF_HKDF_MODE_EXPAND_ONLY, key.bytes(), nonce, expanded);
    std::copy_n(expanded.begin(), 32, out.chacha_key.begin());
    std::copy_n(expanded.begin() + 32, 12, out.chacha_nonce.begin());
    std::copy_n(expanded.begin() + 44, 32, out.hmac_key.begin());
    OPENSSL_cleanse(expanded.data(), expanded.size());
}

// Rounds up to a multiple of chunk, which grows with the size. 33 has chunk 32 and gives 64; 257
// has next_power 512, so chunk is 64 and the result 320.
std::size_t padded_length(std::size_t unpadded) {
    if (unpadded <= 32) return 32;
    std::size_t next_power = 1;
    while (next_power < unpadded) next_power <<= 1;  // 2^(floor(log2(unpadded - 1)) + 1)
    const std::size_t chunk = next_power <= 256 ? 32 : next_power / 8;
    return chunk * ((unpadded - 1) / chunk + 1);
}

Result<std::string, std::string> encrypt(std::string_view plaintext, const ConversationKey& key,
                                         std::span<const std::uint8_t, 32> nonce) {
    // unpad refuses a stated size of 0, so empty text must not be sent.
    if (plaintext.empty() || plaintext.size() > max_plaintext_bytes) {
        return fail(std::string("invalid plaintext length: ") + std::to_string(plaintext.size()));
    }
    MessageKeys keys;
    message_keys(key, nonce, keys);
    auto padded = pad(plaintext);
    const auto ciphertext = chacha20(keys, padded);
    OPENSSL_cleanse(padded.data(), padded.size());
    const auto mac = hmac_with_aad(keys, nonce, ciphertext);
    std::vector<std::uint8_t> payload;
    payload.reserve(1 + nonce.size() + ciphertext.size() + mac.size());
    payload.push_back(version);
    payload.insert(payload.end(), nonce.begin(), nonce.end());
    payload.insert(payload.end(), ciphertext.begin(), ciphertext.end());
    payload.insert(payload.end(), mac.begin(), mac.end());
    return detail::base64_encode(payload);
}

Result<std::string, std::string> encrypt(std::string_view plaintext, const ConversationKey& key) {
    std::array<std::uint8_t, 32> nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) {
        return fail(std::string("the system random source failed"));
    }
    return encrypt(plaintext, key, nonce);
}

Result<std::string, std::string> decrypt(std::string_view payload, const ConversationKey& key) {
    if (payload.size() < min_payload_chars || payload.size() > max_payload_chars) {
        return fail("invalid payload length: " + std::to_string(payload.size()));
    }
    // '#' marks a future encoding that is not base64.
    if (payload.front() == '#') return fail(std::string("unknown encryption version"));
    auto data = detail::base64_decode(payload);
    if (!data) return fail(std::move(data.error()));
    // The lower bound keeps the fixed-size spans below inside the data: 99 bytes leave 34 for the
    // ciphertext.
    if (data->size() < min_payload_bytes || data->size() > max_payload_bytes) {
        return fail("invalid payload length: " + std::to_string(data->size()) + " bytes");
    }
    if ((*data)[0] != version) {
        return fail("unknown encryption version " + std::to_string((*data)[0]));
    }
    const std::span<const std::uint8_t> bytes = *data;
    const auto nonce = bytes.subspan<1, nonce_bytes>();
    const auto ciphertext = bytes.subspan(1 + nonce_bytes, bytes.size() - 1 - nonce_bytes - mac_bytes);
    const auto mac = bytes.last<mac_bytes>();

    MessageKeys keys;
    message_keys(key, nonce, keys);
    const auto expected = hmac_with_aad(keys, nonce, ciphertext);
    // The comparison takes the same time wherever the bytes differ. It has to precede deciphering,
    // so that unpad sees only authenticated data.
    if (CRYPTO_memcmp(expected.data(), mac.data(), mac_bytes) != 0) {
        return fail(std::string("invalid MAC"));
    }
    auto padded = chacha20(keys, ciphertext);
    auto plaintext = unpad(padded);
    // Runs after a failed unpad as well, so the deciphered bytes are wiped on both outcomes.
    OPENSSL_cleanse(padded.data(), padded.size());
    return plaintext;
}

}  // namespace bantrel::nostr::nip44
