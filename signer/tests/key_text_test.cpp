// Reading a key as people carry it: NIP-19 nsec, hex, and NIP-49 ncryptsec
// (against the NIP's published test vector).
#include "key_text.hpp"

#include <bantrel/bech32.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/testing/known_values.hpp>

#include <gtest/gtest.h>

#include <string>

namespace bantrel::signer {
namespace {

// NIP-49's test vector: password "nostr", log_n 16.
const std::string nip49_ncryptsec =
    "ncryptsec1qgg9947rlpvqu76pj5ecreduf9jxhselq2nae2kghhvd5g7dgjtcxfqtd67p9m0w57lspw8gsq6yphnm8623nsl8xn9j4jdzz84zm"
    "3frztj3z7s35vpzmqf6ksu8r89qk5z2zxfmu5gv8th8wclt0h4p";
// Lower case on purpose: the reading test compares this with what to_hex gives, so the upper-case
// inputs must come out in this spelling too.
const std::string nip49_key = "3501454135014541350145413501453fefb02227e449e57cf4d3a3ce05378683";
// nsec of the NIP-49 key and of BIP-340's secret key 3.
const std::string nip49_nsec = "nsec1x5q52sf4q9z5zdgpg4qn2q298lhmqg38u3y72l856w3uupfhs6ps7q0j4y";
// Secret key 3 sealed with password "fuzz", log_n 4, key security byte 1
// (made with libsodium, as the fuzz target's seed).
const std::string small_ncryptsec =
    "ncryptsec1qgzv68dvuh94zyluggxx6ps48n6ljzkhpyf28sntt3dh93an7ye3k7q9upk3tasv0jhqz5h533jvce24khdm74xp9paxekzmyht6qg88x3rhw48668gavl5ef7k70cv5mzdtkjq2yg6e4s38sy0weze9";
// The BIP-340 key as an nsec, whose expected bytes are test::secret_key_hex. The refusal table
// also damages it, by swapping its last character or by adding more text after it.
const std::string key_3_nsec = "nsec1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqps52s3re";

struct ReadCase {
    const char* name;
    std::string text;
    std::string password;
    KeySpelling spelling;
    std::string key_hex;
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class KeyTextReads : public testing::TestWithParam<ReadCase> {};

TEST_P(KeyTextReads, TheKeyItHolds) {
    const ReadCase& c = GetParam();
    // key_spelling gets the raw text and no password. It must therefore see past surrounding
    // spaces and line ends by itself, as in the cases that add "\r\n" or leading blanks.
    EXPECT_EQ(key_spelling(c.text).value(), c.spelling);
    const auto key = read_key_text(c.text, c.password);
    // Stops the test here on failure, because the next line dereferences key.
    ASSERT_TRUE(key) << key.error();
    EXPECT_EQ(nostr::to_hex(key->secret_bytes()), c.key_hex);
}

// An nsec is accepted in all capitals because bech32 allows either case as long as the two are not
// mixed. The Hex case passes a password to show that an unencrypted key is read regardless of it.
INSTANTIATE_TEST_SUITE_P(
    Spellings, KeyTextReads,
    testing::Values(ReadCase{"Nip49Vector", nip49_ncryptsec, "nostr", KeySpelling::ncryptsec, nip49_key},
                    ReadCase{"Nip49VectorWithLineEnd", nip49_ncryptsec + "\r\n", "nostr", KeySpelling::ncryptsec,
                             nip49_key},
                    ReadCase{"SmallNcryptsec", small_ncryptsec, "fuzz", KeySpelling::ncryptsec, test::secret_key_hex},
                    ReadCase{"Nsec", nip49_nsec, "", KeySpelling::nsec, nip49_key},
                    ReadCase{"NsecOfKey3", "  " + key_3_nsec + "\n", "", KeySpelling::nsec, test::secret_key_hex},
                    ReadCase{"UpperCaseNsec", "NSEC1X5Q52SF4Q9Z5ZDGPG4QN2Q298LHMQG38U3Y72L856W3UUPFHS6PS7Q0J4Y", "",
                             KeySpelling::nsec, nip49_key},
                    ReadCase{"Hex", nip49_key + "\n", "ignored", KeySpelling::hex, nip49_key},
                    ReadCase{"UpperCaseHex", "3501454135014541350145413501453FEFB02227E449E57CF4D3A3CE05378683", "",
                             KeySpelling::hex, nip49_key}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string text;
    std::string password;
    const char* error_part;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class KeyTextRefuses : public testing::TestWithParam<RefusedCase> {};

// Besides the reason, this checks that the message does not repeat the input, since a mistyped key
// is still nearly the whole secret.
TEST_P(KeyTextRefuses, WithAReasonThatDoesNotQuoteIt) {
    const RefusedCase& c = GetParam();
    const auto key = read_key_text(c.text, c.password);
    ASSERT_FALSE(key) << c.name;
    EXPECT_NE(key.error().find(c.error_part), std::string::npos) << key.error();
    // substr(5, 8) takes characters 5 to 12, so 13 characters are needed for a full piece, and on
    // an empty text it would throw. Starting at 5 skips "nsec1". For an ncryptsec the piece is
    // "tsec1qgg", which reaches into the payload, so a message that merely says "ncryptsec" does
    // not match.
    if (c.text.size() > 12) {
        EXPECT_EQ(key.error().find(c.text.substr(5, 8)), std::string::npos) << key.error();
    }
}

// The vector with one byte of its payload changed, re-encoded with a valid
// checksum. Its salt begins with 82 and its key security byte (42) is 0.
std::string changed_vector_byte(std::size_t index, std::uint8_t value) {
    // An ncryptsec is longer than the 90 characters bech32 normally allows, so decoding and
    // encoding both pass 200.
    auto decoded = bech32::decode_bytes(nip49_ncryptsec, 200).value();
    // at() throws on an index outside the payload, so a wrong index in the table cannot write past
    // the end.
    decoded.bytes.at(index) = value;
    return bech32::encode_bytes("ncryptsec", decoded.bytes, 200).value();
}

// Each changed byte must reach its own check. Version 1 and 23 for log_n (the vector has 16) are
// refused with messages of their own, not as a wrong password. Key security byte 3 is unknown,
// while 2 is a legal value that fails to open because the encryption authenticates that byte. A
// changed salt derives another key from the right password. Among the hex cases, 64 times "f" is
// above the order of the curve and zero is below the valid range.
INSTANTIATE_TEST_SUITE_P(
    Inputs, KeyTextRefuses,
    testing::Values(
        RefusedCase{"Empty", "", "", "not a key"},
        RefusedCase{"Npub", "npub1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqpscums9v", "", "not a key"},
        RefusedCase{"ShortHex", nip49_key.substr(2), "", "not a key"},
        RefusedCase{"HexOfZero", std::string(64, '0'), "", "not a valid secret key"},
        RefusedCase{"HexPastTheOrder", std::string(64, 'f'), "", "not a valid secret key"},
        RefusedCase{"NsecBadChecksum", key_3_nsec.substr(0, key_3_nsec.size() - 1) + "q", "", "not a valid nsec"},
        RefusedCase{"NsecOfZero", "nsec1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqwkhnav", "",
                    "not a valid nsec"},
        RefusedCase{"NsecOf31Bytes", "nsec1qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqcfglz6", "",
                    "not a valid nsec"},
        RefusedCase{"NsecAndMore", key_3_nsec + " " + nip49_key, "", "not a valid nsec"},
        RefusedCase{"WrongPassword", nip49_ncryptsec, "Nostr", "the password does not open this ncryptsec"},
        RefusedCase{"NoPassword", nip49_ncryptsec, "", "the password does not open this ncryptsec"},
        RefusedCase{"NcryptsecBadChecksum", nip49_ncryptsec.substr(0, nip49_ncryptsec.size() - 1) + "q", "nostr",
                    "not a valid ncryptsec"},
        RefusedCase{"NcryptsecCut", nip49_ncryptsec.substr(0, 100), "nostr", "not a valid ncryptsec"},
        RefusedCase{"Version1", changed_vector_byte(0, 1), "nostr", "version 1"},
        RefusedCase{"TooMuchWork", changed_vector_byte(1, 23), "nostr", "2^23 scrypt rounds"},
        RefusedCase{"UnknownKeySecurityByte", changed_vector_byte(42, 3), "nostr", "key security byte 3"},
        RefusedCase{"ChangedSalt", changed_vector_byte(2, 0), "nostr", "does not open"},
        RefusedCase{"ChangedKeySecurityByte", changed_vector_byte(42, 2), "nostr", "does not open"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bantrel::signer
