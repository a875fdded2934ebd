/*
 * Checks and holds keys, and signs and verifies events with them. Raw bytes become a key only
 * after libsecp256k1 has accepted them, so later steps treat a rejected key as a logic error.
 * Signing sets the public key first, computes the id over it, and signs the id's 32 bytes;
 * verification recomputes the id before it looks at the signature. Secret bytes are overwritten
 * when their holder is moved from or destroyed.
 */
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/id.hpp>
#include <bantrel/nostr/keys.hpp>

#include <bantrel/utf8.hpp>
#include "secp_context.hpp"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <secp256k1_extrakeys.h>
#include <secp256k1_schnorrsig.h>

#include <algorithm>
#include <stdexcept>

namespace bantrel::nostr {
namespace {

using detail::secp_context;

// A keypair on the stack that is wiped when it goes out of scope.
struct ScopedKeypair {
    secp256k1_keypair keypair{};
    // OPENSSL_cleanse is used because the optimizer may drop a plain memset on an object about to
    // die.
    ~ScopedKeypair() { OPENSSL_cleanse(&keypair, sizeof keypair); }
};

// Fills an object owned by the caller instead of returning one, so no second copy of the secret is
// left to wipe.
void make_keypair(const SecretKey& key, ScopedKeypair& out) {
    // A SecretKey is verified on construction, so this cannot fail.
    if (secp256k1_keypair_create(secp_context(), &out.keypair, key.secret_bytes().data()) != 1) {
        throw std::logic_error("secret key rejected by secp256k1");
    }
}

XOnlyPublicKey public_key_of(const ScopedKeypair& pair) {
    secp256k1_xonly_pubkey xonly;
    std::array<std::uint8_t, 32> bytes{};
    // Both calls only fail on arguments a valid keypair never has.
    if (secp256k1_keypair_xonly_pub(secp_context(), &xonly, nullptr, &pair.keypair) != 1 ||
        secp256k1_xonly_pubkey_serialize(secp_context(), bytes.data(), &xonly) != 1) {
        throw std::logic_error("cannot derive the public key");
    }
    // The bytes were just serialized from a valid point, so from_bytes accepts them and the result
    // can be dereferenced unchecked.
    return *XOnlyPublicKey::from_bytes(bytes);
}

// The id text replaces invalid UTF-8 with U+FFFD, so without this check the id would commit to
// other text than the event carries, and different broken contents could share an id.
Result<Ok, std::string> check_texts(const UnsignedNostrEvent& event) {
    if (event.kind < 0) return fail(std::string("kind must not be negative"));
    if (!bantrel::is_valid_utf8(event.content)) return fail(std::string("content is not valid UTF-8"));
    for (const auto& tag : event.tags) {
        for (const auto& element : tag) {
            if (!bantrel::is_valid_utf8(element)) return fail(std::string("a tag is not valid UTF-8"));
        }
    }
    return Ok{};
}

}  // namespace

Result<XOnlyPublicKey, std::string> XOnlyPublicKey::from_bytes(std::span<const std::uint8_t> bytes) {
    // The size must be checked first, since the parser is given a bare pointer and reads 32 bytes.
    if (bytes.size() != 32) return fail(std::string("public key must be 32 bytes"));
    secp256k1_xonly_pubkey parsed;
    if (secp256k1_xonly_pubkey_parse(secp_context(), &parsed, bytes.data()) != 1) {
        return fail(std::string("public key is not a valid x-only key"));
    }
    std::array<std::uint8_t, 32> copy{};
    std::copy(bytes.begin(), bytes.end(), copy.begin());
    return XOnlyPublicKey(copy);
}

Result<XOnlyPublicKey, std::string> XOnlyPublicKey::from_hex(std::string_view hex) {
    // Checked before decoding, so text of a wrong length costs no allocation.
    if (hex.size() != 64) return fail(std::string("public key must be 64 hex digits"));
    auto bytes = nostr::from_hex(hex);
    if (!bytes) return fail(std::string("public key must be 64 hex digits"));
    return from_bytes(*bytes);
}

std::string XOnlyPublicKey::to_hex() const { return nostr::to_hex(bytes_); }

Result<SecretKey, std::string> SecretKey::from_bytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 32) return fail(std::string("secret key must be 32 bytes"));
    // Accepts 1 up to the curve order minus 1; zero and larger values fail.
    if (secp256k1_ec_seckey_verify(secp_context(), bytes.data()) != 1) {
        return fail(std::string("secret key is out of range"));
    }
    SecretKey key;
    std::copy(bytes.begin(), bytes.end(), key.bytes_.begin());
    return key;
}

Result<SecretKey, std::string> SecretKey::from_hex(std::string_view hex) {
    if (hex.size() != 64) return fail(std::string("secret key must be 64 hex digits"));
    auto bytes = nostr::from_hex(hex);
    if (!bytes) return fail(std::string("secret key must be 64 hex digits"));
    auto key = from_bytes(*bytes);
    // The decoded copy is wiped whether or not the key was accepted, because freeing the vector
    // would leave the bytes in memory.
    OPENSSL_cleanse(bytes->data(), bytes->size());
    return key;
}

Result<SecretKey, std::string> SecretKey::generate() {
    SecretKey key;
    // A random 32-byte string is out of range with probability ~2^-128.
    do {
        // On failure the function leaves at once instead of looping, and the destructor wipes
        // whatever the buffer holds.
        if (RAND_bytes(key.bytes_.data(), static_cast<int>(key.bytes_.size())) != 1) {
            return fail(std::string("the system random source failed"));
        }
    } while (secp256k1_ec_seckey_verify(secp_context(), key.bytes_.data()) != 1);
    return key;
}

// An array has no pointer to hand over, so a move copies the bytes and wipes the source. The
// source then holds zeros, which is no valid key: passed to public_key it would cause the
// logic_error in make_keypair.
SecretKey::SecretKey(SecretKey&& other) noexcept : bytes_(other.bytes_) {
    OPENSSL_cleanse(other.bytes_.data(), other.bytes_.size());
}

SecretKey& SecretKey::operator=(SecretKey&& other) noexcept {
    // Without this test, assigning a key to itself would wipe it.
    if (this != &other) {
        bytes_ = other.bytes_;
        OPENSSL_cleanse(other.bytes_.data(), other.bytes_.size());
    }
    return *this;
}

SecretKey::~SecretKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }

XOnlyPublicKey public_key(const SecretKey& key) {
    ScopedKeypair pair;
    make_keypair(key, pair);
    return public_key_of(pair);
}

Result<NostrEvent, std::string> sign_event(const UnsignedNostrEvent& event, const SecretKey& key) {
    auto checked = check_texts(event);
    if (!checked) return fail(std::move(checked.error()));

    // One keypair gives both the public key and the signature.
    ScopedKeypair pair;
    make_keypair(key, pair);
    NostrEvent signed_event;
    // Must precede the id, which commits to the pubkey; any pubkey in the event handed in is
    // ignored.
    signed_event.pubkey = public_key_of(pair).to_hex();
    signed_event.created_at = event.created_at;
    signed_event.kind = event.kind;
    signed_event.tags = event.tags;
    signed_event.content = event.content;
    signed_event.id = compute_event_id(signed_event);

    // The id was just written by to_hex, so decoding succeeds and yields the 32 bytes that are
    // signed.
    auto id_bytes = from_hex(signed_event.id);
    // Fresh randomness makes two signatures of the same event differ, though both verify. If the
    // source fails, no event is returned.
    std::array<std::uint8_t, 32> aux{};
    if (RAND_bytes(aux.data(), static_cast<int>(aux.size())) != 1) {
        return fail(std::string("the system random source failed"));
    }
    std::array<std::uint8_t, 64> sig{};
    if (secp256k1_schnorrsig_sign32(secp_context(), sig.data(), id_bytes->data(), &pair.keypair, aux.data()) != 1) {
        return fail(std::string("signing failed"));
    }
    signed_event.sig = to_hex(sig);
    return signed_event;
}

// Malformed fields give false like a wrong signature, so the caller gets no reason.
bool verify_event(const NostrEvent& event) {
    // These length and digit checks, with the one on pubkey below, guarantee that from_hex
    // succeeds and gives 32 or 64 bytes, so the results can be used unchecked.
    if (!is_lower_hex(event.id, 64) || !is_lower_hex(event.sig, 128)) return false;
    // The signature covers only the id, so this comparison is what ties it to the content, tags
    // and other fields.
    if (compute_event_id(event) != event.id) return false;
    if (!is_lower_hex(event.pubkey, 64)) return false;
    auto pubkey_bytes = from_hex(event.pubkey);
    secp256k1_xonly_pubkey pubkey;
    // About half of all 32-byte values are not the x of a curve point, so well-formed hex can
    // still fail here.
    if (secp256k1_xonly_pubkey_parse(secp_context(), &pubkey, pubkey_bytes->data()) != 1) return false;
    auto id_bytes = from_hex(event.id);
    auto sig_bytes = from_hex(event.sig);
    return secp256k1_schnorrsig_verify(secp_context(), sig_bytes->data(), id_bytes->data(), id_bytes->size(),
                                       &pubkey) == 1;
}

}  // namespace bantrel::nostr
