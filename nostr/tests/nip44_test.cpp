// NIP-44 v2 against the published test vectors (tests/data/nip44.vectors.json),
// one table per section of the file.
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/nip44.hpp>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace bantrel::nostr;
using nlohmann::json;

// Parses the file once, on first use, and returns a reference into a static that stays valid for
// the whole run. A missing file or a missing "v2" section throws, which fails the test that asked.
const json& vectors() {
    static const json file = [] {
        std::ifstream in(BANTREL_NIP44_VECTORS);
        if (!in) throw std::runtime_error("cannot open " BANTREL_NIP44_VECTORS);
        return json::parse(in);
    }();
    return file.at("v2");
}

// For hex that the vector file guarantees to be valid; the result is dereferenced without a check.
std::vector<std::uint8_t> bytes(const json& hex) { return *from_hex(hex.get<std::string>()); }

std::array<std::uint8_t, 32> bytes32(const json& hex) {
    std::array<std::uint8_t, 32> out{};
    const auto b = bytes(hex);
    EXPECT_EQ(b.size(), 32u);
    // Copies no more than both sides hold, so a vector of the wrong length fails the expectation
    // above without reading or writing out of bounds. Missing bytes stay zero.
    std::copy_n(b.begin(), std::min<std::size_t>(32, b.size()), out.begin());
    return out;
}

// Takes a conversation key straight from the file, so tests of the later steps don't depend on the
// key derivation being right.
nip44::ConversationKey key_of(const json& hex) { return *nip44::ConversationKey::from_bytes(bytes(hex)); }

// Hashes texts for the long-message vectors, which give digests in place of the texts themselves.
// The digest length isn't asked for because SHA-256 always fills the 32 bytes.
std::string sha256_hex(std::string_view data) {
    std::array<std::uint8_t, 32> digest{};
    EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_sha256(), nullptr);
    return to_hex(digest);
}

TEST(Nip44Vectors, ValidConversationKeys) {
    const auto& cases = vectors()["valid"]["get_conversation_key"];
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dump());
        auto secret = SecretKey::from_hex(c["sec1"].get<std::string>());
        auto peer = XOnlyPublicKey::from_hex(c["pub2"].get<std::string>());
        ASSERT_TRUE(secret && peer);
        // Combines one side's secret with the other side's x-only public key; no plaintext or
        // nonce takes part, so the key is the same for all messages between the two.
        EXPECT_EQ(to_hex(nip44::conversation_key(*secret, *peer).bytes()), c["conversation_key"]);
    }
}

TEST(Nip44Vectors, InvalidConversationKeysAreRefusedWithTheKeys) {
    const auto& cases = vectors()["invalid"]["get_conversation_key"];
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c["note"].get<std::string>());
        // No conversation key can be made: one of the two keys does not read.
        const bool secret_ok = static_cast<bool>(SecretKey::from_hex(c["sec1"].get<std::string>()));
        const bool peer_ok = static_cast<bool>(XOnlyPublicKey::from_hex(c["pub2"].get<std::string>()));
        // Which of the two keys is bad differs between vectors, so the test only demands that they
        // don't both read.
        EXPECT_FALSE(secret_ok && peer_ok);
    }
}

TEST(Nip44Vectors, MessageKeys) {
    const auto& section = vectors()["valid"]["get_message_keys"];
    // One conversation key serves the whole section; only the nonce changes from case to case.
    const auto key = key_of(section["conversation_key"]);
    ASSERT_FALSE(section["keys"].empty());
    for (const auto& c : section["keys"]) {
        SCOPED_TRACE(c["nonce"].get<std::string>());
        nip44::MessageKeys keys;
        // Fills all three parts through the last argument. They are compared one by one below, so
        // a failure shows which part is wrong.
        nip44::message_keys(key, bytes32(c["nonce"]), keys);
        EXPECT_EQ(to_hex(keys.chacha_key), c["chacha_key"]);
        EXPECT_EQ(to_hex(keys.chacha_nonce), c["chacha_nonce"]);
        EXPECT_EQ(to_hex(keys.hmac_key), c["hmac_key"]);
    }
}

TEST(Nip44Vectors, PaddedLengths) {
    const auto& cases = vectors()["valid"]["calc_padded_len"];
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        // A case is a pair of plaintext length and padded length. By the NIP-44 rule, for example,
        // 32 stays 32 and 33 becomes 64.
        EXPECT_EQ(nip44::padded_length(c[0].get<std::size_t>()), c[1].get<std::size_t>()) << c.dump();
    }
}

TEST(Nip44Vectors, EncryptDecrypt) {
    const auto& cases = vectors()["valid"]["encrypt_decrypt"];
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c["payload"].get<std::string>());
        auto sec1 = SecretKey::from_hex(c["sec1"].get<std::string>());
        auto sec2 = SecretKey::from_hex(c["sec2"].get<std::string>());
        ASSERT_TRUE(sec1 && sec2);
        // Either side derives the same key.
        const auto key = nip44::conversation_key(*sec1, public_key(*sec2));
        EXPECT_EQ(to_hex(key.bytes()), c["conversation_key"]);
        EXPECT_EQ(to_hex(nip44::conversation_key(*sec2, public_key(*sec1)).bytes()), c["conversation_key"]);
        const std::string plaintext = c["plaintext"];
        // With the nonce given, encryption has no random part left, so the payload can be compared
        // exactly.
        auto payload = nip44::encrypt(plaintext, key, bytes32(c["nonce"]));
        ASSERT_TRUE(payload) << payload.error();
        EXPECT_EQ(*payload, c["payload"]);
        // Decrypts the payload from the file, not the one made above, so reading is tested
        // independently of writing.
        auto decrypted = nip44::decrypt(c["payload"].get<std::string>(), key);
        ASSERT_TRUE(decrypted) << decrypted.error();
        EXPECT_EQ(*decrypted, plaintext);
    }
}

TEST(Nip44Vectors, LongMessages) {
    const auto& cases = vectors()["valid"]["encrypt_decrypt_long_msg"];
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        std::string plaintext;
        for (int i = 0; i < c["repeat"].get<int>(); ++i) plaintext += c["pattern"].get<std::string>();
        // Stops here if the text was put together wrongly, which would otherwise look like an
        // encryption error further down.
        ASSERT_EQ(sha256_hex(plaintext), c["plaintext_sha256"]);
        const auto key = key_of(c["conversation_key"]);
        auto payload = nip44::encrypt(plaintext, key, bytes32(c["nonce"]));
        ASSERT_TRUE(payload) << payload.error();
        EXPECT_EQ(sha256_hex(*payload), c["payload_sha256"]);
        // The file holds only the digest of the payload, so the one made here has to be decrypted.
        auto decrypted = nip44::decrypt(*payload, key);
        ASSERT_TRUE(decrypted) << decrypted.error();
        EXPECT_EQ(*decrypted, plaintext);
    }
}

TEST(Nip44Vectors, InvalidPlaintextLengthsAreNotEncrypted) {
    const auto& cases = vectors()["invalid"]["encrypt_msg_lengths"];
    ASSERT_FALSE(cases.empty());
    // The key can be any valid one, as the length alone must cause the refusal.
    const auto key = *nip44::ConversationKey::from_bytes(std::vector<std::uint8_t>(32, 7));
    for (const auto& length : cases) {
        const std::string plaintext(length.get<std::size_t>(), 'a');
        auto payload = nip44::encrypt(plaintext, key);
        EXPECT_FALSE(payload) << length;
    }
}

TEST(Nip44Vectors, InvalidPayloadsAreNotDecrypted) {
    const auto& cases = vectors()["invalid"]["decrypt"];
    ASSERT_FALSE(cases.empty());
    for (const auto& c : cases) {
        const std::string note = c["note"];
        SCOPED_TRACE(note);
        auto decrypted = nip44::decrypt(c["payload"].get<std::string>(), key_of(c["conversation_key"]));
        ASSERT_FALSE(decrypted);
        // The reason given is the one the vector names (e.g. "invalid MAC").
        ASSERT_FALSE(decrypted.error().empty());
        // Keeps the part of the error before the first colon, so details after it don't matter.
        // Without a colon, find gives npos and substr keeps the whole message. The check above
        // that the error isn't empty is needed because every note starts with an empty string.
        const std::string reason = decrypted.error().substr(0, decrypted.error().find(':'));
        EXPECT_TRUE(note.starts_with(reason)) << decrypted.error();
    }
}

TEST(Nip44, ATamperedPayloadIsRefusedByItsMac) {
    const auto key = *nip44::ConversationKey::from_bytes(std::vector<std::uint8_t>(32, 1));
    auto payload = *nip44::encrypt("{\"method\":\"pay_invoice\"}", key);
    // The 24-byte text is padded to 32, so the payload is 1 version byte, 32 of nonce, 34 of
    // ciphertext and 32 of MAC: 99 bytes, or 132 characters. Positions 50 and 66 fall in the
    // ciphertext, and 122 falls in the MAC.
    for (std::size_t at : {std::size_t{50}, payload.size() / 2, payload.size() - 10}) {
        std::string damaged = payload;
        // Another letter of the base64 alphabet, so the payload still decodes to the same length
        // and the MAC has to catch the change.
        damaged[at] = damaged[at] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(nip44::decrypt(damaged, key)) << at;
    }
    const auto other = *nip44::ConversationKey::from_bytes(std::vector<std::uint8_t>(32, 2));
    // Unlike NIP-04, a wrong key gives a definite error, because the MAC is checked with a key
    // derived from the conversation key.
    EXPECT_EQ(nip44::decrypt(payload, other).error(), "invalid MAC");
}

}  // namespace
