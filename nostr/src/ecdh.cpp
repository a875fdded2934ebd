#include "ecdh.hpp"

#include "secp_context.hpp"

#include <openssl/crypto.h>
#include <secp256k1_ecdh.h>

#include <cstring>
#include <stdexcept>

namespace bantrel::nostr::detail {
namespace {

// libsecp256k1 hashes the shared point by default; Nostr wants its bare x.
int copy_x(unsigned char* output, const unsigned char* x32, const unsigned char*, void*) {
    std::memcpy(output, x32, 32);
    return 1;
}

}  // namespace

SecretBytes32::~SecretBytes32() { OPENSSL_cleanse(bytes.data(), bytes.size()); }

void shared_x(const SecretKey& secret, const XOnlyPublicKey& peer, SecretBytes32& out) {
    // An x-only key names the point with the even y; the product's x does not
    // depend on which of the two points is taken.
    std::array<std::uint8_t, 33> compressed{};
    compressed[0] = 0x02;
    std::memcpy(compressed.data() + 1, peer.bytes().data(), 32);
    secp256k1_pubkey point;
    if (secp256k1_ec_pubkey_parse(secp_context(), &point, compressed.data(), compressed.size()) != 1 ||
        secp256k1_ecdh(secp_context(), out.bytes.data(), &point, secret.secret_bytes().data(), copy_x, nullptr) != 1) {
        throw std::logic_error("ECDH failed on checked keys");
    }
}

}  // namespace bantrel::nostr::detail
