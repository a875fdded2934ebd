/*
 * Checks secp256k1 keys and invoice signatures through libsecp256k1. A signature takes one of two
 * paths: with a known payee key it is verified strictly, low S included, and that key comes back;
 * without one the key is worked out from the signature and recovery id, where a high S passes.
 * Failures come back as text, and nothing is kept between calls.
 */
#include "signature.hpp"

#include <secp256k1.h>
#include <secp256k1_recovery.h>

namespace bantrel::bolt11::detail {
namespace {

// Verification and recovery need no precomputed tables or randomisation, so
// the library's immutable static context serves every thread.
const secp256k1_context* context() { return secp256k1_context_static; }

}  // namespace

bool is_valid_public_key(const PublicKey& key) {
    secp256k1_pubkey parsed;
    // Parsing also checks that the point lies on the curve, so a right prefix and length are not
    // enough.
    return key[0] != 0x04 && secp256k1_ec_pubkey_parse(context(), &parsed, key.data(), key.size()) == 1;
}

Result<PublicKey, std::string> check_signature(const Hash256& message_hash,
                                               const std::array<std::uint8_t, 64>& signature, std::uint8_t recovery_id,
                                               const std::optional<PublicKey>& payee) {
    // Must come first: the library treats an id above 3 as a caller error and by default aborts
    // the process.
    if (recovery_id > 3) return fail(std::string("invalid signature recovery id"));

    if (payee) {
        secp256k1_pubkey key;
        if (secp256k1_ec_pubkey_parse(context(), &key, payee->data(), payee->size()) != 1) {
            return fail(std::string("invalid payee public key"));
        }
        secp256k1_ecdsa_signature parsed;
        if (secp256k1_ecdsa_signature_parse_compact(context(), &parsed, signature.data()) != 1) {
            return fail(std::string("invalid signature"));
        }
        secp256k1_ecdsa_signature normalized;
        // Returns 1 when S was high. Verification refuses a high S as well, so this step gives
        // that case its own message.
        if (secp256k1_ecdsa_signature_normalize(context(), &normalized, &parsed) == 1) {
            return fail(std::string("signature is not in low-S form"));
        }
        if (secp256k1_ecdsa_verify(context(), &parsed, message_hash.data(), &key) != 1) {
            return fail(std::string("invalid signature"));
        }
        return *payee;
    }

    secp256k1_ecdsa_recoverable_signature recoverable;
    if (secp256k1_ecdsa_recoverable_signature_parse_compact(context(), &recoverable, signature.data(), recovery_id) !=
        1) {
        return fail(std::string("signature is not recoverable"));
    }
    secp256k1_pubkey recovered;
    if (secp256k1_ecdsa_recover(context(), &recovered, &recoverable, message_hash.data()) != 1) {
        return fail(std::string("signature is not recoverable"));
    }
    PublicKey key{};
    std::size_t length = key.size();
    secp256k1_ec_pubkey_serialize(context(), key.data(), &length, &recovered, SECP256K1_EC_COMPRESSED);
    return key;
}

}  // namespace bantrel::bolt11::detail
