// NIP-04 against contents made by nostr-tools (tests/data/nip04.fixture.json,
// written by tests/data/make_nip04_fixture.mjs).
#include <bantrel/nostr/nip04.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

using namespace bantrel::nostr;
using nlohmann::json;

// The two parties of the fixture file. The secrets start as valid placeholders so that the struct
// can be built before the file is read; fixture() replaces all four keys.
struct Fixture {
    json file;
    SecretKey sender = *SecretKey::from_hex(std::string(64, '1'));
    SecretKey receiver = *SecretKey::from_hex(std::string(64, '1'));
    // Members are initialised in the order they are declared, so the public keys must stay below
    // the secrets they are derived from.
    XOnlyPublicKey sender_pubkey = public_key(sender);
    XOnlyPublicKey receiver_pubkey = public_key(receiver);
};

// Loads the file on first use and shares the result among the tests. If loading throws, the static
// stays uninitialised, so the next test that calls this tries again and fails with the same
// message instead of seeing half a fixture.
const Fixture& fixture() {
    static const Fixture f = [] {
        std::ifstream in(BANTREL_NIP04_FIXTURE);
        if (!in) throw std::runtime_error("cannot open " BANTREL_NIP04_FIXTURE);
        Fixture out;
        out.file = json::parse(in);
        out.sender = *SecretKey::from_hex(out.file["sender_secret"].get<std::string>());
        out.receiver = *SecretKey::from_hex(out.file["receiver_secret"].get<std::string>());
        // The defaults were derived from the placeholder secrets and don't follow the assignments
        // above, so both public keys must be computed again.
        out.sender_pubkey = public_key(out.sender);
        out.receiver_pubkey = public_key(out.receiver);
        return out;
    }();
    return f;
}

// Decodes the IV with its own small base64 reader, so the expected value doesn't depend on the
// library under test. The content must contain "?iv=".
std::array<std::uint8_t, 16> iv_of(const std::string& content) {
    // The IV nostr-tools chose is the base64 after "?iv=".
    const auto text = content.substr(content.find("?iv=") + 4);
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<std::uint8_t, 16> iv{};
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t out = 0;
    for (char c : text) {
        if (c == '=') break;
        // Each character appends 6 bits at the low end. Old bits run off the top of the unsigned
        // value, which does no harm because only the newest ones are still needed.
        bits = bits << 6 | static_cast<std::uint32_t>(alphabet.find(c));
        count += 6;
        if (count >= 8 && out < iv.size()) {
            count -= 8;
            iv[out++] = static_cast<std::uint8_t>(bits >> count);
        }
    }
    return iv;
}

TEST(Nip04, ReadsAndReproducesNostrToolsContents) {
    const auto& f = fixture();
    EXPECT_EQ(f.sender_pubkey.to_hex(), f.file["sender_pubkey"]);
    EXPECT_EQ(f.receiver_pubkey.to_hex(), f.file["receiver_pubkey"]);
    // Without this, an empty case list would let the loop below pass without testing anything.
    ASSERT_FALSE(f.file["cases"].empty());
    for (const auto& c : f.file["cases"]) {
        const std::string plaintext = c["plaintext"];
        const std::string content = c["content"];
        SCOPED_TRACE(plaintext.substr(0, 40));
        // Read from either side.
        auto by_receiver = nip04::decrypt(content, f.receiver, f.sender_pubkey);
        ASSERT_TRUE(by_receiver) << by_receiver.error();
        EXPECT_EQ(*by_receiver, plaintext);
        auto by_sender = nip04::decrypt(content, f.sender, f.receiver_pubkey);
        ASSERT_TRUE(by_sender) << by_sender.error();
        EXPECT_EQ(*by_sender, plaintext);
        // With nostr-tools' IV our encryption gives its very bytes.
        auto ours = nip04::encrypt(plaintext, f.sender, f.receiver_pubkey, iv_of(content));
        ASSERT_TRUE(ours) << ours.error();
        EXPECT_EQ(*ours, content);
    }
}

TEST(Nip04, FreshContentsRoundTripWithDistinctIvs) {
    const auto& f = fixture();
    auto first = nip04::encrypt("pay me", f.sender, f.receiver_pubkey);
    auto second = nip04::encrypt("pay me", f.sender, f.receiver_pubkey);
    ASSERT_TRUE(first && second);
    // Text and keys are the same in both calls, so only a different IV can make the contents
    // differ.
    EXPECT_NE(*first, *second);
    EXPECT_EQ(*nip04::decrypt(*first, f.receiver, f.sender_pubkey), "pay me");
}

TEST(Nip04, BadContentsAreErrors) {
    const auto& f = fixture();
    const std::string good = f.file["cases"][0]["content"];
    // Keeps the "?iv=" marker, so a valid IV can be attached to a broken ciphertext and each case
    // has one fault.
    const std::string iv = good.substr(good.find("?iv="));
    // "AAAA" is valid base64 for 3 bytes: too few for the 16-byte IV in one case, and not a whole
    // number of 16-byte cipher blocks in the other.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"no iv", good.substr(0, good.find("?iv="))},
        {"empty", ""},
        {"not base64", "!!!!" + iv},
        {"short iv", good.substr(0, good.find("?iv=")) + "?iv=AAAA"},
        {"partial block", "AAAA" + iv},
        {"empty ciphertext", iv},
        {"too long", std::string(nip04::max_content_chars + 1, 'A')},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(nip04::decrypt(c.content, f.receiver, f.sender_pubkey)) << c.name;
    }
    // Another key pair reads nothing (the padding check fails) or garbage,
    // never the plaintext.
    auto stranger = *SecretKey::from_hex(std::string(63, '3') + "1");
    auto read = nip04::decrypt(good, stranger, f.sender_pubkey);
    // NIP-04 has no MAC, so a wrong key is noticed only if the padding comes out invalid, and by
    // chance it may not. Demanding an error here would make the test depend on the chosen keys.
    EXPECT_TRUE(!read || *read != f.file["cases"][0]["plaintext"].get<std::string>());
}

}  // namespace
