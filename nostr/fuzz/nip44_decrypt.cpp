// NIP-44 v2 payloads from outside. The first byte chooses how the rest is
// used: as the payload text itself (base64, length, version and MAC checks),
// or as a nonce and a padded message that are sealed here with a valid MAC,
// so that decryption goes on to the padding checks. Whatever decrypts is
// encrypted and decrypted again to the same plaintext.
#include <bantrel/nostr/keys.hpp>
#include <bantrel/nostr/nip44.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

namespace nostr = bantrel::nostr;
namespace nip44 = bantrel::nostr::nip44;

// The keys of the published vectors' first case, so that its payload is a
// seed that decrypts.
const nip44::ConversationKey& conversation() {
    static const nip44::ConversationKey key =
        nip44::conversation_key(*nostr::SecretKey::from_hex(std::string(63, '0') + "1"),
                                nostr::public_key(*nostr::SecretKey::from_hex(std::string(63, '0') + "2")));
    return key;
}

// Version 2, the nonce, `padded` under ChaCha20 and the MAC, in base64: a
// payload whose padded message is the fuzzer's choice.
std::string seal(std::span<const std::uint8_t, 32> nonce, std::span<const std::uint8_t> padded) {
    nip44::MessageKeys keys;
    nip44::message_keys(conversation(), nonce, keys);
    std::array<std::uint8_t, 16> iv{};  // block counter 0, then the nonce
    std::copy(keys.chacha_nonce.begin(), keys.chacha_nonce.end(), iv.begin() + 4);
    std::vector<std::uint8_t> payload{2};
    payload.insert(payload.end(), nonce.begin(), nonce.end());
    payload.resize(payload.size() + padded.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    EVP_EncryptInit_ex(ctx, EVP_chacha20(), nullptr, keys.chacha_key.data(), iv.data());
    EVP_EncryptUpdate(ctx, payload.data() + 33, &written, padded.data(), static_cast<int>(padded.size()));
    EVP_CIPHER_CTX_free(ctx);
    std::array<std::uint8_t, 32> mac{};
    unsigned int mac_length = 0;
    HMAC(EVP_sha256(), keys.hmac_key.data(), static_cast<int>(keys.hmac_key.size()), payload.data() + 1,
         payload.size() - 1, mac.data(), &mac_length);
    payload.insert(payload.end(), mac.begin(), mac.end());
    std::string text(4 * ((payload.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), payload.data(),
                                       static_cast<int>(payload.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using bantrel::fuzz::check;
    if (size == 0) return 0;
    const bool as_text = data[0] % 2 == 0;
    std::string payload;
    if (as_text) {
        payload = bantrel::fuzz::text_of(data + 1, size - 1);
    } else {
        std::array<std::uint8_t, 32> nonce{};
        const std::size_t nonce_part = std::min<std::size_t>(size - 1, nonce.size());
        std::copy_n(data + 1, nonce_part, nonce.begin());
        payload = seal(nonce, std::span<const std::uint8_t>(data + 1 + nonce_part, size - 1 - nonce_part));
    }
    auto plaintext = nip44::decrypt(payload, conversation());
    if (!plaintext) {
        check(!plaintext.error().empty(), "a refusal says why");
        return 0;
    }
    check(!plaintext->empty() && plaintext->size() <= nip44::max_plaintext_bytes, "a plaintext has a valid length");
    auto sealed = nip44::encrypt(*plaintext, conversation());
    check(sealed.has_value(), "a decrypted plaintext can be encrypted");
    auto again = nip44::decrypt(*sealed, conversation());
    check(again && *again == *plaintext, "a plaintext survives encryption and decryption");
    return 0;
}
