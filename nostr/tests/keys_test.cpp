/*
 * Checks secret and public key parsing, public key derivation, event ids, signing and verification
 * against fixed values from BIP-340 and nostr-tools. The signing tests share one secret, read
 * through a helper, and compare results with the public key that belongs to it. An event made
 * elsewhere is verified first, which ties the id and signature format to another implementation.
 * Events signed here are then verified, altered and verified again. Inputs that must be refused
 * stand beside ones that must pass, so a function that refused everything would fail too.
 */
#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/id.hpp>
#include <bantrel/nostr/keys.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace bantrel::nostr;

constexpr const char* nostr_tools_secret = "d2146e0bddbd4b9b7c5d397fcae8da66c58d64789ad89b60f15134b2152f1dab";
constexpr const char* nostr_tools_pubkey = "6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab5f";

// Unwraps a parsed secret for tests that need a valid one. gtest's ASSERT macros return without a
// value and so can't be used in a function that returns a key; the EXPECT only reports, and the
// next line dereferences regardless. Pass only hex that parses.
SecretKey secret(const char* hex) {
    auto key = SecretKey::from_hex(hex);
    EXPECT_TRUE(key) << key.error();
    return std::move(*key);
}

TEST(Keys, PublicKeyOfKnownSecrets) {
    // BIP-340 test vector 0, and the key nostr-tools' own tests use.
    EXPECT_EQ(public_key(secret("0000000000000000000000000000000000000000000000000000000000000003")).to_hex(),
              "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9");
    EXPECT_EQ(public_key(secret(nostr_tools_secret)).to_hex(), nostr_tools_pubkey);
}

TEST(Keys, InvalidKeysAreRefused) {
    // The first two are well-formed hex but outside the valid range, which runs from 1 to the
    // group order minus 1, so both edges are covered. The last two fail as text: one is a digit
    // short, the other has the right length with a single bad character.
    const char* bad_secrets[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",  // zero
        "fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141",  // the group order
        "d217c1ff2f8a65c3e3a1740db3b9f58b8c848bb45e26d00ed4714e4a0f4ceec",   // 63 digits
        "z217c1ff2f8a65c3e3a1740db3b9f58b8c848bb45e26d00ed4714e4a0f4ceecf",  // not hex
    };
    for (const char* hex : bad_secrets) EXPECT_FALSE(SecretKey::from_hex(hex)) << hex;

    // The second entry is the field prime plus 1. Reduced modulo the prime it would become x = 1,
    // which is on the curve, so only a range check before any reduction refuses it.
    const char* bad_pubkeys[] = {
        "eefdea4cdb677750a420fee807eacf21eb9898ae79b9768766e4faa04a2d4a34",  // not on the curve (BIP-340)
        "fffffffffffffffffffffffffffffffffffffffffffffffffffffffefffffc30",  // beyond the field size
        "6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab",    // too short
    };
    for (const char* hex : bad_pubkeys) EXPECT_FALSE(XOnlyPublicKey::from_hex(hex)) << hex;

    // Upper-case digits are read, but to_hex writes lower case, so comparing keys by their text is
    // sound only after a pass through the type.
    auto upper = XOnlyPublicKey::from_hex("6AF0F9DE588F2C53CEDCBA26C5E2402E0D0AA64EC7B47C9F8D97B5BC562BAB5F");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->to_hex(), nostr_tools_pubkey);
}

TEST(Keys, GeneratedKeysDiffer) {
    auto a = SecretKey::generate();
    auto b = SecretKey::generate();
    ASSERT_TRUE(a && b);
    // Equal secrets would give equal public keys, so a difference here proves the secrets differ
    // as well.
    EXPECT_NE(public_key(*a), public_key(*b));
}

TEST(Signing, EventSignedByNostrToolsVerifies) {
    NostrEvent event;
    event.id = "d67a9f472ad4334fd84f74b5e5fd3610149bcb9874706bd6f96bb07195064068";
    event.pubkey = nostr_tools_pubkey;
    event.created_at = 1617932115;
    event.kind = 1;
    event.tags = {{"p", nostr_tools_pubkey}};
    event.content = "Hello, world! ✓";
    event.sig =
        "421fe0f89876c5e9176cfe4e71a4334134b95e565aa171c9b5dfba162a14bebf"
        "5e2b8e690fb2be63236e08dd843a0c58006b3323874906ee78361e55c18d6aa8";
    // The id is checked on its own first: a failure here points to the serialisation or hashing of
    // the fields, while a failure only in the next line points to the signature. The non-ASCII
    // check mark in the content makes the text encoding part of that.
    EXPECT_EQ(compute_event_id(event), event.id);
    EXPECT_TRUE(verify_event(event));
}

TEST(Signing, SignRecomputesIdAndTakesTheKeysPubkey) {
    const auto key = secret(nostr_tools_secret);
    // The two leading strings are well-formed filler that doesn't belong to this key. The signed
    // event must carry the pubkey derived from the key and an id hashed over that pubkey, not
    // these.
    UnsignedNostrEvent input{
        std::string(64, '0'), std::string(64, '1'), 1700000000, 30050, {{"d", "bounty"}, {"reward", "21"}},
        "Fix the build ✓"};
    auto signed_event = sign_event(input, key);
    ASSERT_TRUE(signed_event) << signed_event.error();
    EXPECT_EQ(signed_event->pubkey, nostr_tools_pubkey);
    EXPECT_EQ(signed_event->id,
              compute_event_id(nostr_tools_pubkey, input.created_at, input.kind, input.tags, input.content));
    // A Schnorr signature is 64 bytes, hence 128 hex digits.
    EXPECT_EQ(signed_event->sig.size(), 128u);
    EXPECT_TRUE(verify_event(*signed_event));

    // Fresh auxiliary randomness: signing twice gives two valid signatures.
    auto again = sign_event(input, key);
    ASSERT_TRUE(again);
    // The id doesn't cover the signature, so it stays the same while the signature changes.
    EXPECT_EQ(again->id, signed_event->id);
    EXPECT_NE(again->sig, signed_event->sig);
}

TEST(Signing, AnyTamperingBreaksVerification) {
    const auto key = secret(nostr_tools_secret);
    auto signed_event = sign_event({"", "", 1700000000, 1, {{"t", "c++"}}, "original"}, key);
    ASSERT_TRUE(signed_event);
    // Most entries keep the event well formed, so the mismatch itself must be noticed. The
    // signature edit swaps one hex digit for another, and the replacement pubkey is a real key,
    // the one of secret 3 above. The last entry checks that an unreadable signature gives false as
    // well.
    const std::function<void(NostrEvent&)> tamperings[] = {
        [](NostrEvent& e) { e.content += "!"; },
        [](NostrEvent& e) { e.tags[0][1] = "rust"; },
        [](NostrEvent& e) { e.tags.push_back({"t"}); },
        [](NostrEvent& e) { e.created_at += 1; },
        [](NostrEvent& e) { e.kind = 2; },
        [](NostrEvent& e) { e.sig[10] = e.sig[10] == '0' ? '1' : '0'; },
        [](NostrEvent& e) { e.pubkey = "f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9"; },
        [](NostrEvent& e) { e.id = std::string(64, 'a'); },
        [](NostrEvent& e) { e.sig = "not hex"; },
    };
    for (std::size_t i = 0; i < std::size(tamperings); ++i) {
        // A fresh copy for each change; otherwise later changes would be refused because of
        // earlier ones.
        NostrEvent copy = *signed_event;
        tamperings[i](copy);
        EXPECT_FALSE(verify_event(copy)) << "tampering " << i;
    }
}

TEST(Signing, RefusesTextsThatAreNotUtf8AndNegativeKinds) {
    const auto key = secret(nostr_tools_secret);
    EXPECT_FALSE(sign_event({"", "", 1, 1, {}, "bad \xff byte"}, key));
    EXPECT_FALSE(sign_event({"", "", 1, 1, {{"t", "\xed\xa0\x80"}}, ""}, key));  // a surrogate
    EXPECT_FALSE(sign_event({"", "", 1, 1, {}, "\xc0\xaf"}, key));               // overlong '/'
    EXPECT_FALSE(sign_event({"", "", 1, -1, {}, ""}, key));
    // The control case: two-, three- and four-byte characters are accepted, which also shows that
    // the empty leading strings aren't what made the calls above fail.
    EXPECT_TRUE(sign_event({"", "", 1, 1, {}, "é 日本 🚀"}, key));
}

}  // namespace
