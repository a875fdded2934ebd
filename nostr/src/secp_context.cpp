#include "secp_context.hpp"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace bantrel::nostr::detail {
namespace {

secp256k1_context* create_context() {
    secp256k1_context* context = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    if (!context) throw std::runtime_error("cannot create secp256k1 context");
    // Randomisation blinds the signing computations against side channels.
    std::array<std::uint8_t, 32> seed{};
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) == 1) {
        [[maybe_unused]] const int ok = secp256k1_context_randomize(context, seed.data());
    }
    return context;
}

}  // namespace

const secp256k1_context* secp_context() {
    // Immutable after creation; the magic static makes creation thread-safe.
    static const secp256k1_context* const context = create_context();
    return context;
}

}  // namespace bantrel::nostr::detail
