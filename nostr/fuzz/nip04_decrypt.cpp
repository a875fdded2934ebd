// NIP-04 contents from outside: whatever decrypts is encrypted and decrypted
// again to the same plaintext.
#include <bantrel/nostr/keys.hpp>
#include <bantrel/nostr/nip04.hpp>
#include <bantrel/testing/fuzz.hpp>

namespace {

namespace nostr = bantrel::nostr;

// The receiving side of tests/data/nip04.fixture.json, so that its contents
// are seeds that decrypt.
struct Keys {
    nostr::SecretKey own =
        *nostr::SecretKey::from_hex("b2b5e0f2c5b6b4c9f8c5b0b1e1d8a2c3b4a5968778695a4b3c2d1e0f1a2b3c4d");
    nostr::XOnlyPublicKey peer =
        *nostr::XOnlyPublicKey::from_hex("20ad32b7fbbc8480c1666983182ee2da6a8addf4046c45fa60949e5295e17e65");
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using bantrel::fuzz::check;
    static const Keys keys;
    const auto content = bantrel::fuzz::text_of(data, size);
    auto plaintext = nostr::nip04::decrypt(content, keys.own, keys.peer);
    if (!plaintext) {
        check(!plaintext.error().empty(), "a refusal says why");
        return 0;
    }
    if (auto sealed = nostr::nip04::encrypt(*plaintext, keys.own, keys.peer)) {
        auto again = nostr::nip04::decrypt(*sealed, keys.own, keys.peer);
        check(again && *again == *plaintext, "a plaintext survives encryption and decryption");
    }
    return 0;
}
