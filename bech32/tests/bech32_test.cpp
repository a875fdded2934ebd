/*
 * Checks the codec against published strings, both accepted and refused, and against its own round
 * trips. The text tests go through decode and encode with the default limit of 90 characters
 * unless a test passes its own, and the bit regrouping is tested directly with small values worked
 * out by hand. Refusals are compared by their exact error, so these tests also fix the order in
 * which decode makes its checks.
 */
#include <bantrel/bech32.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace bech32 = bantrel::bech32;
using bech32::Error;

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Valid strings of BIP-173: each decodes, and re-encoding gives its lower-case form.
TEST(Bech32, ValidVectorsDecodeAndRoundTrip) {
    // The third string is exactly 90 characters long: a prefix of 83, the separator and six of
    // checksum. Its prefix contains a '1', and the prefix of the fifth string is nothing but "1",
    // so both need the last '1' to be taken as the separator.
    const std::string cases[] = {
        "A12UEL5L",
        "a12uel5l",
        "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs",
        "abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw",
        "11qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqc8247j",
        "split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w",
        "?1ezyfcl",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        auto decoded = bech32::decode(text);
        ASSERT_TRUE(decoded) << bech32::to_string(decoded.error());
        auto encoded = bech32::encode(decoded->hrp, decoded->data);
        ASSERT_TRUE(encoded);
        EXPECT_EQ(*encoded, lower(text));
    }
}

TEST(Bech32, DecodedPartsOfAKnownString) {
    // The data part spells the bech32 alphabet in order, so the groups must count from 0 to 31.
    // The closing "mqqqxw" is the checksum and must not show up in the data.
    auto decoded = bech32::decode("abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->hrp, "abcdef");
    ASSERT_EQ(decoded->data.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(decoded->data[i], i);
}

struct InvalidCase {
    std::string text;
    Error expected;
};

// Invalid strings of BIP-173 plus a few of our own, each with its reason.
TEST(Bech32, InvalidVectorsFailWithTheirReason) {
    // The hex escapes stand in strings of their own because an escape takes in every hex digit
    // that follows: "\x20" joined to "1nwldj5" in one literal would read the 1 as part of it. The
    // 84-character prefix makes 84 + 1 + 6 = 91 characters, one over the default limit.
    const InvalidCase cases[] = {
        {std::string("\x20") + "1nwldj5", Error::InvalidCharacter},
        {std::string("\x7f") + "1axkwrx", Error::InvalidCharacter},
        {std::string("\x80") + "1eym55h", Error::InvalidCharacter},
        {"an84characterslonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1569pvx", Error::TooLong},
        {"pzry9x0s0muk", Error::MissingSeparator},
        {"1pzry9x0s0muk", Error::EmptyHrp},
        {"x1b4n0q5v", Error::InvalidCharacter},
        {"li1dgmt3", Error::TooShort},
        {std::string("de1lg7wt") + "\xff", Error::InvalidCharacter},
        {"A1G7SGD8", Error::InvalidChecksum},
        {"10a06t8", Error::EmptyHrp},
        {"1qzzfhee", Error::EmptyHrp},
        {"A12uEL5L", Error::MixedCase},
        {"a12uel5m", Error::InvalidChecksum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto decoded = bech32::decode(c.text);
        // Ends the test on an unexpected success, before error() is asked of a result that holds a
        // value.
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error(), c.expected) << bech32::to_string(decoded.error());
    }
}

TEST(Bech32, MaximumLengthIsTheCallersChoice) {
    const std::vector<std::uint8_t> data(100, 7);
    // No limit is passed, so the 110 characters run into the default of 90.
    EXPECT_EQ(bech32::encode("hrp", data).error(), Error::TooLong);
    auto long_text = bech32::encode("hrp", data, 110);  // 3 + 1 + 100 + 6 characters
    ASSERT_TRUE(long_text);
    EXPECT_EQ(long_text->size(), 110u);
    EXPECT_EQ(bech32::encode("hrp", data, 109).error(), Error::TooLong);

    // The text itself is valid, so only the length can be the reason for refusing it.
    EXPECT_EQ(bech32::decode(*long_text).error(), Error::TooLong);
    EXPECT_EQ(bech32::decode(*long_text, 109).error(), Error::TooLong);
    auto decoded = bech32::decode(*long_text, 110);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->data, data);
}

TEST(Bech32, EncodeRefusesBadInput) {
    // 32 is the smallest value that does not fit 5 bits. The valid 1 before it shows that groups
    // after the first are checked as well.
    const std::uint8_t too_big[] = {1, 32};
    EXPECT_EQ(bech32::encode("a", too_big).error(), Error::InvalidValue);
    EXPECT_EQ(bech32::encode("", {}).error(), Error::EmptyHrp);
    // A space is character 32, just below the allowed range.
    EXPECT_EQ(bech32::encode("a b", {}).error(), Error::InvalidHrpCharacter);
    // The prefix is put in lower case before the checksum is computed, so "A" yields the same text
    // as "a" would.
    EXPECT_EQ(*bech32::encode("A", {}), "a12uel5l");
}

TEST(Bech32, ConvertBitsRegroupsAndChecksPadding) {
    const std::uint8_t bytes[] = {0xff};
    auto groups = bech32::convert_bits(bytes, 8, 5, true);
    ASSERT_TRUE(groups);
    // The eight one bits split into 11111 and 111, and the second is filled up to 11100, which is
    // 28.
    EXPECT_EQ(*groups, (std::vector<std::uint8_t>{31, 28}));
    EXPECT_EQ(*bech32::convert_bits(*groups, 5, 8, false), (std::vector<std::uint8_t>{0xff}));

    // Leftover bits that are not zero, or a whole extra group, are refused.
    const std::uint8_t nonzero_padding[] = {31, 29};
    EXPECT_EQ(bech32::convert_bits(nonzero_padding, 5, 8, false).error(), Error::InvalidPadding);
    // Three groups hold 15 bits: one byte and 7 bits over. Those are all zero, but 7 is not less
    // than 5, so the last group is one too many.
    const std::uint8_t extra_group[] = {31, 28, 0};
    EXPECT_EQ(bech32::convert_bits(extra_group, 5, 8, false).error(), Error::InvalidPadding);
    // Without padding an incomplete final group is refused when encoding too.
    EXPECT_EQ(bech32::convert_bits(bytes, 8, 5, false).error(), Error::InvalidPadding);
    // Padding is on here, so the error can only come from the range check on the value.
    const std::uint8_t out_of_range[] = {32};
    EXPECT_EQ(bech32::convert_bits(out_of_range, 5, 8, true).error(), Error::InvalidValue);
}

TEST(Bech32, BytesRoundTrip) {
    std::vector<std::uint8_t> bytes(40);
    // The cast keeps the product modulo 256, so bytes beyond 127 occur too: index 7 gives 259,
    // stored as 3. The 40 bytes make 64 groups and a text of 4 + 1 + 64 + 6 = 75 characters,
    // within the default limit.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37);
    auto text = bech32::encode_bytes("test", bytes);
    ASSERT_TRUE(text);
    auto decoded = bech32::decode_bytes(*text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->hrp, "test");
    EXPECT_EQ(decoded->bytes, bytes);
}

TEST(Bech32, ErrorsHaveReadableText) {
    EXPECT_EQ(bech32::to_string(Error::InvalidChecksum), "invalid checksum");
    EXPECT_EQ(bech32::to_string(Error::MixedCase), "mixed case");
}

}  // namespace
