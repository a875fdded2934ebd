/*
 * Encrypts and decrypts text with AES-256-CBC under a key that shared_x derives from one side's
 * secret key and the other side's public key. The text form is the base64 ciphertext, the
 * separator, then the base64 IV. Both directions meet in aes_cbc, and decrypt checks lengths and
 * shape before it derives the key.
 */
#include <bantrel/nostr/nip04.hpp>

#include "base64.hpp"
#include "ecdh.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace bantrel::nostr::nip04 {
namespace {

constexpr std::string_view iv_separator = "?iv=";
constexpr std::size_t block_bytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-CBC with PKCS#7 padding in one direction; nothing on a failure
// (for decryption: a wrong key or damaged bytes).
std::optional<std::vector<std::uint8_t>> aes_cbc(bool encrypting, const detail::SecretBytes32& key,
                                                 std::span<const std::uint8_t> iv,
                                                 std::span<const std::uint8_t> input) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // One spare block covers the growth from padding: PKCS#7 adds 1 to 16 bytes, so 16 bytes of
    // input become 32 of output.
    std::vector<std::uint8_t> out(input.size() + block_bytes);
    int first = 0;
    int last = 0;
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.bytes.data(), iv.data(), encrypting ? 1 : 0) !=
            1 ||
        EVP_CipherUpdate(ctx.get(), out.data(), &first, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + first, &last) != 1) {
        // A failed decryption may already have written plaintext blocks here, so the buffer is
        // wiped before it is released.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(first) + static_cast<std::size_t>(last));
    return out;
}

}  // namespace

Result<std::string, std::string> encrypt(std::string_view plaintext, const SecretKey& own, const XOnlyPublicKey& peer,
                                         std::span<const std::uint8_t, 16> iv) {
    // Base64 turns 3 bytes into 4 characters, and padding, separator and IV come on top, so
    // plaintext gets only half of the content limit.
    if (plaintext.size() > max_content_chars / 2) return fail(std::string("plaintext is too long"));
    detail::SecretBytes32 key;
    detail::shared_x(own, peer, key);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(plaintext.data()),
                                              plaintext.size());
    auto ciphertext = aes_cbc(true, key, iv, bytes);
    if (!ciphertext) return fail(std::string("AES-256-CBC failed"));
    return detail::base64_encode(*ciphertext) + std::string(iv_separator) + detail::base64_encode(iv);
}

Result<std::string, std::string> encrypt(std::string_view plaintext, const SecretKey& own, const XOnlyPublicKey& peer) {
    std::array<std::uint8_t, block_bytes> iv{};
    // CBC needs an unpredictable IV for each message, so a failed random source ends the call
    // instead of leaving the zeros in use.
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        return fail(std::string("the system random source failed"));
    }
    return encrypt(plaintext, own, peer, iv);
}

Result<std::string, std::string> decrypt(std::string_view content, const SecretKey& own, const XOnlyPublicKey& peer) {
    if (content.size() > max_content_chars) return fail(std::string("content is too long"));
    const auto separator = content.find(iv_separator);
    if (separator == std::string_view::npos) return fail(std::string("content has no \"?iv=\""));
    auto ciphertext = detail::base64_decode(content.substr(0, separator));
    auto iv = detail::base64_decode(content.substr(separator + iv_separator.size()));
    if (!ciphertext || !iv) return fail(std::string("content is not base64"));
    // aes_cbc hands OpenSSL a bare pointer from which it reads 16 bytes, so a shorter IV would be
    // read past its end.
    if (iv->size() != block_bytes) return fail(std::string("the IV must be 16 bytes"));
    // Padding is added even to empty plaintext, so a real ciphertext has at least one block.
    if (ciphertext->empty() || ciphertext->size() % block_bytes != 0) {
        return fail(std::string("the ciphertext is not a whole number of blocks"));
    }
    detail::SecretBytes32 key;
    detail::shared_x(own, peer, key);
    auto plaintext = aes_cbc(false, key, *iv, *ciphertext);
    if (!plaintext) return fail(std::string("cannot decrypt: wrong key or damaged content"));
    std::string text(plaintext->begin(), plaintext->end());
    OPENSSL_cleanse(plaintext->data(), plaintext->size());
    return text;
}

}  // namespace bantrel::nostr::nip04
