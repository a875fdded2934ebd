// Reader rules checked on invoices written and signed here with the node key
// of the BOLT 11 examples.
#include <bantrel/bech32.hpp>
#include <bantrel/bolt11.hpp>

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include "hex.hpp"

#include <array>
#include <string>
#include <vector>

namespace {

namespace bech32 = bantrel::bech32;
using bantrel::bolt11::parse_invoice;

using Bytes = std::vector<std::uint8_t>;

// The key that signs by default. Its public key is what the tests expect as the payee.
const std::array<std::uint8_t, 32> node_secret = {0xe1, 0x26, 0xf6, 0x8f, 0x7e, 0xaf, 0xcc, 0x8b, 0x74, 0xf5, 0x4d,
                                                  0x26, 0x9f, 0xe2, 0x06, 0xbe, 0x71, 0x50, 0x00, 0xf9, 0x4d, 0xac,
                                                  0x06, 0x7d, 0x1c, 0x04, 0xa8, 0xca, 0x3b, 0x2d, 0xb7, 0x34};
// A second valid key, for naming a payee who did not sign.
const std::array<std::uint8_t, 32> other_secret = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// The order of the secp256k1 group, for negating S.
const std::array<std::uint8_t, 32> group_order = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                                  0xff, 0xff, 0xff, 0xff, 0xfe, 0xba, 0xae, 0xdc, 0xe6, 0xaf, 0x48,
                                                  0xa0, 0x3b, 0xbf, 0xd2, 0x5e, 0x8c, 0xd0, 0x36, 0x41, 0x41};

// Regroups bytes into 5-bit units, padding the last one with zero bits. 32 bytes are 256 bits and
// give 52 groups; 33 bytes are 264 bits and give 53. The wrong-length cases further down are built
// around these two counts.
Bytes groups_of(const Bytes& bytes) { return *bech32::convert_bits(bytes, 8, 5, true); }

// A tagged field before encoding. The type is the 5-bit value of its bech32 letter: 1 is p, 13 is
// d, 16 is s, 19 is n and 23 is h. Holding groups instead of bytes lets a test build lengths that
// whole bytes never give.
struct Field {
    std::uint8_t type;
    Bytes groups;
};

Field bytes_field(std::uint8_t type, const Bytes& bytes) { return {type, groups_of(bytes)}; }
Field text_field(std::uint8_t type, std::string_view text) {
    return bytes_field(type, Bytes(text.begin(), text.end()));
}
// A hash field of the proper 52 groups, each byte being the same so that its hex is easy to state.
Field hash_field(std::uint8_t type, std::uint8_t fill) { return bytes_field(type, Bytes(32, fill)); }

// Feature field with the given bits set.
Field features(std::initializer_list<unsigned> bits) {
    unsigned top = 0;
    for (unsigned bit : bits) top = std::max(top, bit);
    // Just enough groups for the highest bit; an empty list still gives one zero group.
    Bytes groups(top / 5 + 1, 0);
    // Bit 0 is the lowest bit of the last group. For {8, 14} there are 14 / 5 + 1 = 3 groups: bit
    // 8 sets value 8 in group 1 and bit 14 sets value 16 in group 0, giving {16, 8, 0}.
    for (unsigned bit : bits) groups[groups.size() - 1 - bit / 5] |= static_cast<std::uint8_t>(1u << (bit % 5));
    return {5, groups};
}

// Builds complete signed invoices from a list of fields, including ones that break the rules, so
// that a test can reach a single check of the parser behind a valid checksum and signature. It
// owns a library context and so cannot be copied, as two owners would free it twice.
class Signer {
public:
    // Signing and deriving public keys need a created context; the library's static one serves
    // only for work such as verification.
    Signer() : context_(secp256k1_context_create(SECP256K1_CONTEXT_NONE)) {}
    ~Signer() { secp256k1_context_destroy(context_); }
    Signer(const Signer&) = delete;
    Signer& operator=(const Signer&) = delete;

    Bytes public_key(const std::array<std::uint8_t, 32>& secret) const {
        secp256k1_pubkey key;
        // EXPECT and not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_EQ(secp256k1_ec_pubkey_create(context_, &key, secret.data()), 1);
        Bytes out(33);
        std::size_t length = out.size();
        secp256k1_ec_pubkey_serialize(context_, out.data(), &length, &key, SECP256K1_EC_COMPRESSED);
        return out;
    }

    struct Options {
        std::string hrp = "lnbc";
        const std::array<std::uint8_t, 32>* secret = &node_secret;
        // Used alone, this leaves a recovery id that no longer fits the signature, so recovery
        // gives another key.
        bool high_s = false;  // negate S after signing
        // Negating S mirrors the point R, so flipping the id as well makes recovery find the
        // signer again.
        bool flip_recovery = false;
    };

    // Lays out timestamp and fields, signs the hash of prefix and data, then appends the signature
    // and encodes the whole. Fields are written in the order given, without checking them.
    std::string write(const std::vector<Field>& fields, const Options& options) const {
        // Seven 5-bit groups, 35 bits, with the highest first.
        Bytes data = {0, 0, 0, 0, 0, 0, 1};  // timestamp 1
        for (const auto& field : fields) {
            data.push_back(field.type);
            // The length takes two groups in base 32: 52 becomes 1 and 20. That allows at most
            // 1023 groups in a field.
            data.push_back(static_cast<std::uint8_t>(field.groups.size() >> 5));
            data.push_back(static_cast<std::uint8_t>(field.groups.size() & 31));
            data.insert(data.end(), field.groups.begin(), field.groups.end());
        }
        // The signed message is the prefix as text followed by the data packed into bytes, with
        // zero bits filling the last byte. The signature is not part of it, so it may be appended
        // only after this.
        Bytes message(options.hrp.begin(), options.hrp.end());
        const auto data_bytes = *bech32::convert_bits(data, 5, 8, true);
        message.insert(message.end(), data_bytes.begin(), data_bytes.end());
        std::array<std::uint8_t, 32> digest{};
        unsigned int length = 0;
        EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_sha256(), nullptr);

        secp256k1_ecdsa_recoverable_signature signature;
        // Without a nonce function the library uses its deterministic default, so the same fields
        // give the same invoice on every run.
        EXPECT_EQ(secp256k1_ecdsa_sign_recoverable(context_, &signature, digest.data(), options.secret->data(), nullptr,
                                                   nullptr),
                  1);
        // R in bytes 0 to 31, S in 32 to 63 and the recovery id last. These 520 bits make exactly
        // 104 groups, with no padding.
        Bytes compact(65);
        int recovery_id = 0;
        secp256k1_ecdsa_recoverable_signature_serialize_compact(context_, compact.data(), &recovery_id, &signature);
        // The library signs with a low S, so negating it is certain to give a high one.
        if (options.high_s) negate_s(compact);
        if (options.flip_recovery) recovery_id ^= 1;
        compact[64] = static_cast<std::uint8_t>(recovery_id);

        const auto signature_groups = groups_of(compact);
        data.insert(data.end(), signature_groups.begin(), signature_groups.end());
        return *bech32::encode(options.hrp, data, 20000);
    }

private:
    // Replaces S by the group order minus S, subtracting byte by byte from the last with a borrow.
    // If S ends in 0x42, then 0x41 - 0x42 is -1, so the byte becomes 255 and 1 is borrowed from
    // the next. S is below the order, so no borrow is left over.
    static void negate_s(Bytes& compact) {
        int borrow = 0;
        for (int i = 31; i >= 0; --i) {
            int value = group_order[static_cast<std::size_t>(i)] - compact[32 + static_cast<std::size_t>(i)] - borrow;
            borrow = value < 0;
            compact[32 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value + (borrow ? 256 : 0));
        }
    }

    secp256k1_context* context_;
};

// The smallest set that parses: payment hash, payment secret, description and the two features
// they call for. Tests add to it or take from it, so a failure points at the change.
std::vector<Field> minimal_fields() {
    return {hash_field(1, 0xaa), hash_field(16, 0x11), text_field(13, "bounty reward"), features({8, 14})};
}

TEST(Bolt11Rules, MinimalInvoiceParsesAndRecoversThePayee) {
    Signer signer;
    auto invoice = parse_invoice(signer.write(minimal_fields(), {}));
    ASSERT_TRUE(invoice) << invoice.error();
    EXPECT_EQ(hex(invoice->payee), hex(signer.public_key(node_secret)));
    EXPECT_EQ(hex(invoice->payment_hash), std::string(64, 'a'));
    EXPECT_EQ(invoice->timestamp, 1u);
    EXPECT_FALSE(invoice->amount_msat);
}

TEST(Bolt11Rules, PayeeFieldIsVerifiedAndNeedsLowS) {
    Signer signer;
    auto with_payee = [&](const std::array<std::uint8_t, 32>& named) {
        auto fields = minimal_fields();
        fields.push_back(bytes_field(19, signer.public_key(named)));
        return fields;
    };

    auto named = parse_invoice(signer.write(with_payee(node_secret), {}));
    ASSERT_TRUE(named) << named.error();
    EXPECT_TRUE(named->payee_given);
    EXPECT_EQ(hex(named->payee), hex(signer.public_key(node_secret)));

    // The signature itself is valid, but it was made by the node and not by the payee named.
    auto wrong_key = parse_invoice(signer.write(with_payee(other_secret), {}));
    ASSERT_FALSE(wrong_key);
    EXPECT_EQ(wrong_key.error(), "invalid signature");

    Signer::Options high_s;
    high_s.high_s = true;
    // The low-S check runs before verification, hence a message other than "invalid signature".
    auto high = parse_invoice(signer.write(with_payee(node_secret), high_s));
    ASSERT_FALSE(high);
    EXPECT_EQ(high.error(), "signature is not in low-S form");

    // Without 'n' a high-S signature is accepted and recovers the signer.
    high_s.flip_recovery = true;
    auto recovered = parse_invoice(signer.write(minimal_fields(), high_s));
    ASSERT_TRUE(recovered) << recovered.error();
    EXPECT_EQ(hex(recovered->payee), hex(signer.public_key(node_secret)));

    auto bad_key_fields = minimal_fields();
    // The length of 33 bytes is right, so the field is read and not skipped; 0x07 is no prefix of
    // a compressed key.
    bad_key_fields.push_back(bytes_field(19, Bytes(33, 0x07)));
    EXPECT_EQ(parse_invoice(signer.write(bad_key_fields, {})).error(), "invalid payee public key");
}

TEST(Bolt11Rules, TamperedInvoiceNoLongerNamesTheSigner) {
    Signer signer;
    const std::string good = signer.write(minimal_fields(), {});
    // Change one payment-hash character and repair the checksum: the
    // signature now recovers some other key (or none).
    auto decoded = *bech32::decode(good, 10000);
    // Groups 0 to 6 are the timestamp, 7 is the type of the first field and 8 and 9 its length, so
    // 10 is the first group of the payment hash. This relies on minimal_fields putting that field
    // first.
    decoded.data[10] ^= 1;
    auto tampered = parse_invoice(*bech32::encode(decoded.hrp, decoded.data, 10000));
    EXPECT_TRUE(!tampered || hex(tampered->payee) != hex(signer.public_key(node_secret)));
}

struct FieldCase {
    const char* name;
    std::vector<Field> fields;
    const char* error;  // nullptr: parses
};

// Each case changes the minimal invoice in one place. Fields of unknown type or wrong length are
// skipped, so a required one of wrong length is reported as missing.
TEST(Bolt11Rules, TaggedFieldRules) {
    Signer signer;
    auto without = [](std::uint8_t type) {
        auto fields = minimal_fields();
        std::erase_if(fields, [type](const Field& f) { return f.type == type; });
        return fields;
    };
    auto plus = [](std::vector<Field> fields, Field extra) {
        fields.push_back(std::move(extra));
        return fields;
    };
    // One group short of the 52 that a hash takes.
    const Field short_hash{1, Bytes(51, 0)};
    // Some sizes sit just past a limit: 50 bytes are no multiple of the 51 that a route hop takes,
    // and 13 groups of 31 make a 65-bit expiry. A second secret is refused even when it equals the
    // first.
    const FieldCase cases[] = {
        {"no p", without(1), "missing payment hash"},
        {"only a p of wrong length", plus(without(1), short_hash), "missing payment hash"},
        {"no s", without(16), "missing payment secret"},
        {"s of wrong length is skipped", plus(without(16), Field{16, Bytes(53, 0)}), "missing payment secret"},
        {"no d or h", without(13), "missing description or description hash"},
        {"h instead of d", plus(without(13), hash_field(23, 0x33)), nullptr},
        {"h of wrong length is skipped", plus(without(13), Field{23, Bytes(51, 0)}),
         "missing description or description hash"},
        {"n of wrong length is skipped", plus(minimal_fields(), Field{19, Bytes(52, 0)}), nullptr},
        {"unknown field type", plus(minimal_fields(), Field{2, Bytes(3, 0)}), nullptr},
        {"fallback of unknown version", plus(minimal_fields(), Field{9, Bytes(33, 19)}), nullptr},
        {"second p", plus(minimal_fields(), hash_field(1, 0xbb)), "more than one payment hash"},
        {"second s", plus(minimal_fields(), hash_field(16, 0x11)), "more than one payment secret"},
        {"description not UTF-8", plus(without(13), text_field(13, "caf\xc3")), "description is not valid UTF-8"},
        {"unknown odd feature", plus(without(5), features({8, 14, 101})), nullptr},
        {"unknown even feature", plus(without(5), features({8, 14, 100})), "unknown required feature bit 100"},
        {"payment_secret without var_onion_optin", plus(without(5), features({14})), "var_onion_optin"},
        {"basic_mpp without payment_secret", plus(without(5), features({8, 17})), "payment_secret"},
        {"route hint of wrong size", plus(minimal_fields(), bytes_field(3, Bytes(50, 2))), "invalid route hint length"},
        {"expiry too large", plus(minimal_fields(), Field{6, Bytes(13, 31)}), "expiry too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto invoice = parse_invoice(signer.write(c.fields, {}));
        if (c.error) {
            ASSERT_FALSE(invoice);
            EXPECT_NE(invoice.error().find(c.error), std::string::npos) << invoice.error();
        } else {
            EXPECT_TRUE(invoice) << invoice.error();
        }
    }
}

// A prefix with either the amount and currency it must give or a piece of the error.
struct AmountCase {
    const char* hrp;
    std::optional<std::uint64_t> amount_msat;
    const char* currency;
    const char* error;
};

TEST(Bolt11Rules, HumanReadablePart) {
    Signer signer;
    // An amount without a multiplier is in whole bitcoin, so 21000000 gives 2.1e18 msat, which
    // still fits 64 bits. 999999999 overflows them, while 21000001 fits but exceeds the supply
    // cap, hence two different errors.
    const AmountCase cases[] = {
        {"lnbc", std::nullopt, "bc", nullptr},
        {"lnbc1", 100'000'000'000, "bc", nullptr},
        {"lntb21m", 2'100'000'000, "tb", nullptr},
        {"lntbs3u", 300'000, "tbs", nullptr},
        {"lnbcrt7n", 700, "bcrt", nullptr},
        {"lnbc10p", 1, "bc", nullptr},
        {"lnbc15p", std::nullopt, nullptr, "invalid sub-millisatoshi amount"},
        {"lnbc025m", std::nullopt, nullptr, "leading zeros"},
        {"lnbc0", std::nullopt, nullptr, "zero"},
        {"lnbc2500mu", std::nullopt, nullptr, "invalid amount multiplier"},
        {"lnbc99999999999999999999", std::nullopt, nullptr, "too large"},
        {"lnbc999999999", std::nullopt, nullptr, "too large"},
        {"lnbc21000000", 2'100'000'000'000'000'000, "bc", nullptr},
        {"lnbc21000001", std::nullopt, nullptr, "more than 21 million bitcoin"},
        // 16 msat short of 2^64: once rounded to sats it used to wrap to 0.
        {"lnbc184467440737095516n", std::nullopt, nullptr, "more than 21 million bitcoin"},
        {"lnxy1m", std::nullopt, nullptr, "unknown currency prefix"},
        {"bc1m", std::nullopt, nullptr, "invalid prefix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hrp);
        Signer::Options options;
        // The prefix is part of the signed message, so each case carries a valid signature.
        options.hrp = c.hrp;
        auto invoice = parse_invoice(signer.write(minimal_fields(), options));
        if (c.error) {
            ASSERT_FALSE(invoice);
            EXPECT_NE(invoice.error().find(c.error), std::string::npos) << invoice.error();
        } else {
            ASSERT_TRUE(invoice) << invoice.error();
            EXPECT_EQ(invoice->amount_msat, c.amount_msat);
            EXPECT_EQ(invoice->currency, c.currency);
        }
    }
}

TEST(Bolt11Rules, SatsAreRoundedUpWithoutOverflow) {
    using bantrel::bolt11::sats_rounded_up;
    EXPECT_EQ(sats_rounded_up(0), 0u);
    EXPECT_EQ(sats_rounded_up(1), 1u);
    EXPECT_EQ(sats_rounded_up(1000), 1u);
    EXPECT_EQ(sats_rounded_up(1001), 2u);
    // The maximum ends in 615 and so rounds up. Adding 999 before dividing would wrap round to a
    // small number.
    EXPECT_EQ(sats_rounded_up(UINT64_MAX), UINT64_MAX / 1000 + 1);
}

TEST(Bolt11Rules, LongInvoicesAreReadUpToALimit) {
    Signer signer;
    // Far beyond the 90 characters of plain bech32.
    auto fields = minimal_fields();
    // 600 bytes make 960 groups. This is a second description, and unlike a second payment hash it
    // does not stop the parse.
    fields.push_back(text_field(13, std::string(600, 'x')));
    auto long_invoice = parse_invoice(signer.write(fields, {}));
    ASSERT_TRUE(long_invoice) << long_invoice.error();
    EXPECT_GT(long_invoice->text.size(), 1000u);

    // Type 2 is skipped as unknown, so length is the one thing wrong. Eight fields of 963 groups,
    // header included, bring the text to nearly 9000 characters.
    for (int i = 0; i < 8; ++i) fields.push_back(text_field(2, std::string(600, 'x')));
    auto too_long = parse_invoice(signer.write(fields, {}));
    ASSERT_FALSE(too_long);
    EXPECT_NE(too_long.error().find("too long"), std::string::npos);
    EXPECT_FALSE(parse_invoice(""));
}

TEST(Bolt11Rules, OnlyThePreimageOfThePaymentHashProvesPayment) {
    bantrel::bolt11::Invoice invoice;
    // SHA-256 of 32 zero bytes.
    const std::array<std::uint8_t, 32> hash = {0x66, 0x68, 0x7a, 0xad, 0xf8, 0x62, 0xbd, 0x77, 0x6c, 0x8f, 0xc1,
                                               0x8b, 0x8e, 0x9f, 0x8e, 0x20, 0x08, 0x97, 0x14, 0x85, 0x6e, 0xe2,
                                               0x33, 0xb3, 0x90, 0x2a, 0x59, 0x1d, 0x0d, 0x5f, 0x29, 0x25};
    invoice.payment_hash = hash;
    std::array<std::uint8_t, 32> preimage{};
    EXPECT_TRUE(invoice.is_paid_by(preimage));
    // A single changed bit must be enough to fail the proof.
    preimage[31] = 1;
    EXPECT_FALSE(invoice.is_paid_by(preimage));
    // The hash of 31 zero bytes is another; a shorter secret never counts.
    EXPECT_FALSE(invoice.is_paid_by(std::span(preimage).first(31)));
    // The hash is public in the invoice, so presenting it must not count as payment.
    EXPECT_FALSE(invoice.is_paid_by(hash));
}

}  // namespace
