/*
 * Checks the bech32 texts for public keys and for addresses of events, in both directions and
 * against texts made by other programs. An npub wraps 32 key bytes; an naddr wraps a list of type,
 * length and value entries, where type 0 is the identifier, 1 a relay, 2 the author and 3 the
 * kind. To reach the decoder's deeper checks, several tests build or edit the raw bytes and encode
 * them again with the bech32 functions, so the checksum is right and only the intended fault
 * remains. Refusals are matched by their message where a different check could otherwise hide the
 * one meant.
 */
#include <bantrel/bech32.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/nip19.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace bantrel::nostr;
namespace bech32 = bantrel::bech32;

struct NpubCase {
    const char* hex;
    const char* npub;
};

// From NIP-19 and nostr-tools.
const NpubCase npub_cases[] = {
    {"7e7e9c42a91bfef19fa929e5fda1b72e0ebc1a4c1141673e2794234d86addf4e",
     "npub10elfcs4fr0l0r8af98jlmgdh9c8tcxjvz9qkw038js35mp4dma8qzvjptg"},
    {"3bf0c63fcb93463407af97a5e5ee64fa883d107ef9e558472c4eb9aaaefa459d",
     "npub180cvv07tjdrrgpa0j7j7tmnyl2yr6yr7l8j4s3evf6u64th6gkwsyjh6w6"},
    {"6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab5f",
     "npub1dtc0nhjc3uk98nkuhgnvtcjq9cxs4fjwc768e8udj76mc43t4d0sw73h32"},
};

TEST(Npub, KnownKeysEncodeAndDecode) {
    for (const auto& c : npub_cases) {
        auto encoded = encode_npub(c.hex);
        ASSERT_TRUE(encoded) << encoded.error();
        EXPECT_EQ(*encoded, c.npub);
        auto decoded = decode_npub(c.npub);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_EQ(decoded->to_hex(), c.hex);
    }
}

TEST(Npub, MalformedTextsAreRefused) {
    std::string bad_checksum = npub_cases[0].npub;
    // Both letters belong to the bech32 alphabet, so the text stays readable and only the checksum
    // is wrong. This npub ends in 'g', so it gets 'q'; the condition keeps the change real if the
    // table changes.
    bad_checksum.back() = bad_checksum.back() == 'g' ? 'q' : 'g';
    // Right length and right checksum, so only the prefix can be the reason to refuse it.
    const auto note = *bech32::encode_bytes("note", *from_hex(npub_cases[0].hex));
    // One byte short of a key, with the right prefix and a valid checksum.
    const auto short_key = *bech32::encode_bytes("npub", std::vector<std::uint8_t>(31, 1));
    // The last text is a known npub with its prefix in upper case and the rest in lower case;
    // bech32 forbids mixing the two.
    const std::string cases[] = {bad_checksum, note, short_key,
                                 "npub1",      "",   "NPUB10elfcs4fr0l0r8af98jlmgdh9c8tcxjvz9qkw038js35mp4dma8qzvjptG"};
    for (const auto& text : cases) EXPECT_FALSE(decode_npub(text)) << text;
    EXPECT_NE(decode_npub(bad_checksum).error().find("invalid checksum"), std::string::npos);
    // Encoding checks the key too: these are 64 good hex digits, but not the x coordinate of a
    // curve point.
    EXPECT_FALSE(encode_npub("eefdea4cdb677750a420fee807eacf21eb9898ae79b9768766e4faa04a2d4a34"));
}

constexpr const char* author = "6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab5f";

TEST(Naddr, EncodingMatchesNostrToolsAndWritesTlvsInOrder) {
    const AddressPointer pointer{"banana", author, 30050, {"wss://relay.one", "wss://relay.two/x"}};
    auto text = encode_naddr(pointer);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text,
              "naddr1qvzqqqr4vgpzq6hsl8093rev208dew3xch3yqtsdp2nya3a50j0cm9a4h3tzh26lqy8hwumn8ghj7un9d3shjtn0dej"
              "szythwden5te0wfjkccte9e68wme00qqqvcnpdeskucgl0unux");

    // The exact bytes, in the order kind, author, relays, identifier. The kind is a 4-byte
    // big-endian number: 30050 is 0x7562, hence 00 00 75 62. The closing 2 and 32 are the type and
    // length of the author entry whose bytes follow.
    std::vector<std::uint8_t> expected = {3, 4, 0x00, 0x00, 0x75, 0x62, 2, 32};
    const auto key = *from_hex(author);
    expected.insert(expected.end(), key.begin(), key.end());
    // One entry of type 1 for each relay, in the pointer's order, with lengths 15 and 17 here.
    for (std::string_view value : {"wss://relay.one", "wss://relay.two/x"}) {
        expected.push_back(1);
        expected.push_back(static_cast<std::uint8_t>(value.size()));
        expected.insert(expected.end(), value.begin(), value.end());
    }
    expected.insert(expected.end(), {0, 6, 'b', 'a', 'n', 'a', 'n', 'a'});
    // The limit is passed explicitly because the text is longer than the 90 characters of ordinary
    // bech32.
    auto raw = bech32::decode_bytes(*text, naddr_max_length);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->bytes, expected);

    auto decoded = decode_naddr(*text);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, pointer);
}

TEST(Naddr, DecodesTextsOfOtherClients) {
    // habla.news, and go-nostr which writes the TLVs in another order.
    auto habla = decode_naddr(
        "naddr1qq98yetxv4ex2mnrv4esygrl54h466tz4v0re4pyuavvxqptsejl0vxcmnhfl60z3rth2xkpjspsgqqqw4rsf34vl5");
    ASSERT_TRUE(habla) << habla.error();
    // The parentheses around the expected pointer stop the preprocessor from taking the commas
    // inside its braces as separators of macro arguments. A text without relay entries gives an
    // empty list.
    EXPECT_EQ(
        *habla,
        (AddressPointer{"references", "7fa56f5d6962ab1e3cd424e758c3002b8665f7b0d8dcee9fe9e288d7751ac194", 30023, {}}));

    auto go = decode_naddr(
        "naddr1qqrxyctwv9hxzq3q80cvv07tjdrrgpa0j7j7tmnyl2yr6yr7l8j4s3evf6u64th6gkwsxpqqqp65wqfwwaehxw309aex2mrp0yh"
        "xummnw3ezuetcv9khqmr99ekhjer0d4skjm3wv4uxzmtsd3jjucm0d5q3vamnwvaz7tmwdaehgu3wvfskuctwvyhxxmmd0zfmwx");
    ASSERT_TRUE(go) << go.error();
    EXPECT_EQ(*go, (AddressPointer{"banana",
                                   "3bf0c63fcb93463407af97a5e5ee64fa883d107ef9e558472c4eb9aaaefa459d",
                                   30023,
                                   {"wss://relay.nostr.example.mydomain.example.com", "wss://nostr.banana.com"}}));
}

TEST(Naddr, EmptyIdentifierAndUnknownTlvsRoundTrip) {
    const AddressPointer pointer{"", author, 3, {}};
    auto text = encode_naddr(pointer);
    ASSERT_TRUE(text);
    // An empty identifier must still be written as an entry of length 0, since a text with no such
    // entry is refused as "missing identifier".
    EXPECT_EQ(*decode_naddr(*text), pointer);

    auto raw = *bech32::decode_bytes(*text, naddr_max_length);
    // Placed first, so the decoder has to step over it by its length to find the entries it knows.
    raw.bytes.insert(raw.bytes.begin(), {9, 2, 0xaa, 0xbb});  // a future TLV type
    auto with_unknown = decode_naddr(*bech32::encode_bytes("naddr", raw.bytes, naddr_max_length));
    ASSERT_TRUE(with_unknown) << with_unknown.error();
    EXPECT_EQ(*with_unknown, pointer);
}

// Wraps arbitrary entry bytes in a valid naddr text, so that a refusal comes from the entries and
// not from the checksum. The limit can be raised to build a text longer than an naddr may be.
std::string naddr_from_tlv(const std::vector<std::uint8_t>& tlv, std::size_t max_length = naddr_max_length) {
    return *bech32::encode_bytes("naddr", tlv, max_length);
}

TEST(Naddr, MalformedTextsAreRefused) {
    const auto key = *from_hex(author);
    std::vector<std::uint8_t> kind_tlv = {3, 4, 0, 0, 0x75, 0x62};
    std::vector<std::uint8_t> author_tlv = {2, 32};
    author_tlv.insert(author_tlv.end(), key.begin(), key.end());
    std::vector<std::uint8_t> identifier_tlv = {0, 1, 'x'};
    auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const std::string good = naddr_from_tlv(join({kind_tlv, author_tlv, identifier_tlv}));
    // Shows that the pieces are accepted together, so each case below fails because of its one
    // change.
    ASSERT_TRUE(decode_naddr(good));

    std::string bad_checksum = good;
    bad_checksum[bad_checksum.size() - 2] = bad_checksum[bad_checksum.size() - 2] == 'q' ? 'p' : 'q';
    std::vector<std::uint8_t> many_relays;
    // Each relay takes 2 + 255 bytes, so 20 take 5140, or more than 8000 characters at 5 bits
    // each: over the naddr limit but below the 10000 allowed when building the case.
    for (int i = 0; i < 20; ++i) {
        many_relays.push_back(1);
        many_relays.push_back(255);
        many_relays.insert(many_relays.end(), 255, 'r');
    }

    struct Case {
        std::string text;
        const char* message_part;
    };
    // Each text has one fault, paired with a part of the message it must give. In the truncated
    // case the identifier entry claims 5 bytes and only 1 follows.
    const Case cases[] = {
        {bad_checksum, "invalid checksum"},
        {naddr_from_tlv(join({author_tlv, identifier_tlv})), "missing kind"},
        {naddr_from_tlv(join({kind_tlv, identifier_tlv})), "missing pubkey"},
        {naddr_from_tlv(join({kind_tlv, author_tlv})), "missing identifier"},
        {naddr_from_tlv(join({{3, 3, 0, 0x75, 0x62}, author_tlv, identifier_tlv})), "kind must be 4 bytes"},
        {naddr_from_tlv(join({kind_tlv, {2, 2, 1, 2}, identifier_tlv})), "pubkey must be 32 bytes"},
        {naddr_from_tlv(join({kind_tlv, author_tlv, {0, 5, 'x'}})), "truncated"},
        {*bech32::encode_bytes("nevent", join({kind_tlv, author_tlv, identifier_tlv}), 200), "wrong prefix"},
        {naddr_from_tlv(join({kind_tlv, author_tlv, many_relays, identifier_tlv}), 10000), "too long"},
    };
    for (const auto& c : cases) {
        auto decoded = decode_naddr(c.text);
        ASSERT_FALSE(decoded) << c.message_part;
        EXPECT_NE(decoded.error().find(c.message_part), std::string::npos) << decoded.error();
    }
}

TEST(Naddr, LengthLimitsOnEncoding) {
    AddressPointer pointer{"id", author, 30050, {}};
    // With the kind (6 bytes), author (34) and identifier (4), the 11 relays of 257 bytes make
    // 2871 bytes. That is 4594 characters of data, plus 6 for "naddr1" and 6 for the checksum:
    // 4606.
    pointer.relays.assign(11, std::string(255, 'r'));  // ~4700 characters: still fine
    auto text = encode_naddr(pointer);
    ASSERT_TRUE(text) << text.error();
    EXPECT_GT(text->size(), 4500u);
    EXPECT_EQ(*decode_naddr(*text), pointer);

    // A twelfth relay brings the text to 5017 characters, which is over the limit.
    pointer.relays.push_back(std::string(255, 'r'));
    EXPECT_FALSE(encode_naddr(pointer));
    // A length is stored in one byte, so 255 is the longest value an entry can hold. The same goes
    // for the identifier below.
    pointer.relays = {std::string(256, 'r')};
    EXPECT_FALSE(encode_naddr(pointer));
    // The bad relay has to go first, or it would be the reason for the next refusal.
    pointer.relays.clear();
    pointer.identifier = std::string(256, 'i');
    EXPECT_FALSE(encode_naddr(pointer));
    pointer.identifier = "id";
    // XOnlyPublicKey::from_hex reads upper case, but a pointer must hold lower case. Decoding
    // gives lower-case digits, so this one could never come back equal.
    pointer.pubkey_hex = "6AF0F9DE588F2C53CEDCBA26C5E2402E0D0AA64EC7B47C9F8D97B5BC562BAB5F";
    EXPECT_FALSE(encode_naddr(pointer));
}

}  // namespace
