/*
 * Reads an invoice in stages, each relying on the one before: bech32 decoding, the prefix with its
 * amount, the timestamp, the tagged fields and last the signature. The decoded 5-bit groups are
 * viewed through spans and cut into timestamp, fields and a signature of fixed size at the end.
 * read_fields fills the invoice and hands back the payee key if a field named one, and
 * parse_invoice passes that to the signature check. The first failure ends the reading with a
 * message, and no partly filled invoice gets out.
 */
#include <bantrel/bech32.hpp>
#include <bantrel/bolt11.hpp>

#include <bantrel/utf8.hpp>
#include "hrp.hpp"
#include "signature.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace bantrel::bolt11 {
namespace {

using Groups = std::span<const std::uint8_t>;  // 5-bit groups

// BOLT11 sets no length limit; this bound (the capacity of the largest QR
// code) only keeps hostile input from costing much work.
constexpr std::size_t max_invoice_length = 7089;
// 35 bits.
constexpr std::size_t timestamp_groups = 7;
// 520 bits, exactly 65 bytes: 64 of signature and one for the recovery id.
constexpr std::size_t signature_groups = 104;

// Each value is the position of the field's letter in the bech32 alphabet: 'p' is 1, 'r' is 3, '9'
// is 5 and 's' is 16.
enum Tag : std::uint8_t {
    PaymentHash = 1,
    RouteHint = 3,
    Features = 5,
    Expiry = 6,
    Fallback = 9,
    Description = 13,
    PaymentSecret = 16,
    Payee = 19,
    DescriptionHash = 23,
    MinFinalCltvExpiry = 24,
    Metadata = 27,
};

// Feature bits an invoice may carry that this reader knows (BOLT 9), as the
// even (required) bit of each pair.
constexpr std::uint32_t var_onion_optin = 8;
constexpr std::uint32_t payment_secret = 14;
constexpr std::uint32_t basic_mpp = 16;
constexpr std::uint32_t route_blinding = 24;
constexpr std::uint32_t payment_metadata = 48;
constexpr std::uint32_t known_features[] = {var_onion_optin, payment_secret, basic_mpp, route_blinding,
                                            payment_metadata};

// Reads the groups with the most significant first. Up to 12 groups (60 bits) fit; a 13th could
// push bits out at the top, so callers limit the length.
std::uint64_t read_uint(Groups groups) {
    std::uint64_t value = 0;
    for (std::uint8_t group : groups) value = value << 5 | group;
    return value;
}

// Regroups to bytes, dropping the final bits that do not fill a byte (the
// writer's zero padding).
std::vector<std::uint8_t> to_bytes(Groups groups) {
    std::vector<std::uint8_t> out;
    out.reserve(groups.size() * 5 / 8);
    std::uint32_t accumulator = 0;
    unsigned bits = 0;
    for (std::uint8_t group : groups) {
        // At most 7 bits wait from before and 5 are new, so 12 bits are enough. For the same
        // reason one group never completes more than one byte.
        accumulator = (accumulator << 5 | group) & 0xfff;
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(accumulator >> bits));
        }
    }
    return out;
}

// The groups must hold at least N bytes, or the copy would read past the end, so callers check the
// length first: 52 groups (260 bits) give 32 bytes and 53 groups (265 bits) give 33.
template <std::size_t N>
std::array<std::uint8_t, N> to_array(Groups groups) {
    const auto bytes = to_bytes(groups);
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin(), N, out.begin());
    return out;
}

// Binary search, so the bits must be sorted; read_features sees to that.
bool has_bit(const std::vector<std::uint32_t>& bits, std::uint32_t bit) {
    return std::binary_search(bits.begin(), bits.end(), bit);
}

// Either bit of a pair counts: the even one (required) or the odd one after it (optional).
bool has_pair(const std::vector<std::uint32_t>& bits, std::uint32_t even) {
    return has_bit(bits, even) || has_bit(bits, even + 1);
}

Result<std::vector<std::uint32_t>, std::string> read_features(Groups groups) {
    std::vector<std::uint32_t> bits;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // The last group holds bits 0 to 4, so positions count from the end. In the groups 16, 8,
        // 0 the first starts at 10 and sets bit 14, the second starts at 5 and sets bit 8.
        const auto base = static_cast<std::uint32_t>((groups.size() - 1 - i) * 5);
        for (unsigned b = 0; b < 5; ++b) {
            if ((groups[i] >> b) & 1) bits.push_back(base + b);
        }
    }
    // The bits were found highest group first, while the lookups below and Invoice::has_feature
    // need them ascending.
    std::sort(bits.begin(), bits.end());
    for (std::uint32_t bit : bits) {
        // Clearing the lowest bit leads from either bit of a pair to the even one listed: 15
        // becomes 14. An unknown odd bit is no reason to refuse and stays in the list.
        const bool known =
            std::find(std::begin(known_features), std::end(known_features), bit & ~1u) != std::end(known_features);
        if (!known && bit % 2 == 0) return fail("unknown required feature bit " + std::to_string(bit));
    }
    if (has_pair(bits, payment_secret) && !has_pair(bits, var_onion_optin)) {
        return fail(std::string("feature payment_secret set without its dependency var_onion_optin"));
    }
    if (has_pair(bits, basic_mpp) && !has_pair(bits, payment_secret)) {
        return fail(std::string("feature basic_mpp set without its dependency payment_secret"));
    }
    return bits;
}

Result<std::vector<RouteHop>, std::string> read_route(Groups groups) {
    // 51 bytes: key, channel id, base fee, proportional fee and expiry delta, in that order. The
    // offsets 33, 41, 45 and 49 below follow from these sizes.
    constexpr std::size_t hop_size = 33 + 8 + 4 + 4 + 2;
    const auto bytes = to_bytes(groups);
    // One hop of 51 bytes takes 82 groups, whose 2 spare bits to_bytes has already dropped. A hint
    // without hops is refused.
    if (bytes.empty() || bytes.size() % hop_size != 0) return fail(std::string("invalid route hint length"));
    auto read_be = [&bytes](std::size_t at, std::size_t count) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
        return value;
    };
    std::vector<RouteHop> hops;
    for (std::size_t at = 0; at < bytes.size(); at += hop_size) {
        RouteHop hop;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 33, hop.pubkey.begin());
        if (!detail::is_valid_public_key(hop.pubkey)) return fail(std::string("invalid public key in route hint"));
        hop.short_channel_id = read_be(at + 33, 8);
        hop.fee_base_msat = static_cast<std::uint32_t>(read_be(at + 41, 4));
        hop.fee_proportional_millionths = static_cast<std::uint32_t>(read_be(at + 45, 4));
        hop.cltv_expiry_delta = static_cast<std::uint16_t>(read_be(at + 49, 2));
        hops.push_back(hop);
    }
    return hops;
}

Hash256 sha256(std::span<const std::uint8_t> data) {
    Hash256 digest{};
    unsigned int length = 0;
    // A failure is thrown, not returned as an error, so parse_invoice and is_paid_by can throw.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 computation failed");  // out of memory only
    }
    return digest;
}

// Reads the tagged fields into the invoice. Fields of a known type but the
// wrong length, unknown types and fallbacks of unknown versions are skipped.
Result<std::optional<PublicKey>, std::string> read_fields(Groups fields, Invoice& invoice) {
    // Stays empty when no usable payee field appears. That is a success, distinct from the error
    // the outer Result carries.
    std::optional<PublicKey> payee;
    // Seen and usable are tracked apart: a hash of the wrong length counts as seen, so a second
    // one is still refused, but by itself it leaves the payment hash missing.
    bool payment_hash_seen = false;
    bool payment_secret_seen = false;
    bool has_payment_hash = false;
    std::size_t at = 0;
    while (at < fields.size()) {
        // Every field opens with three groups: one for the type and two for the length.
        if (fields.size() - at < 3) return fail(std::string("truncated tagged field"));
        const std::uint8_t type = fields[at];
        // Ten bits, so a field has at most 1023 groups. The groups 1 and 20 mean 1 * 32 + 20 = 52.
        const std::size_t length = static_cast<std::size_t>(fields[at + 1]) << 5 | fields[at + 2];
        at += 3;
        // Must come before subspan, which requires the range to lie inside the fields.
        if (fields.size() - at < length) return fail(std::string("truncated tagged field"));
        const Groups data = fields.subspan(at, length);
        at += length;

        switch (type) {
            case PaymentHash:
                // One hash only, counted whatever its length, so that no two
                // readers can settle on different hashes.
                if (payment_hash_seen) return fail(std::string("more than one payment hash"));
                payment_hash_seen = true;
                if (length == 52) {
                    invoice.payment_hash = to_array<32>(data);
                    has_payment_hash = true;
                }
                break;
            case PaymentSecret:
                if (payment_secret_seen) return fail(std::string("more than one payment secret"));
                payment_secret_seen = true;
                if (length == 52) invoice.payment_secret = to_array<32>(data);
                break;
            case Description:
                // The first description is kept, and later ones are not even checked for UTF-8. An
                // empty one counts as present.
                if (!invoice.description) {
                    const auto bytes = to_bytes(data);
                    std::string text(bytes.begin(), bytes.end());
                    if (!bantrel::is_valid_utf8(text)) return fail(std::string("description is not valid UTF-8"));
                    invoice.description = std::move(text);
                }
                break;
            case DescriptionHash:
                if (length == 52 && !invoice.description_hash) invoice.description_hash = to_array<32>(data);
                break;
            case Payee:
                // A key of the right length that is not a valid public key refuses the invoice,
                // whereas a wrong length only skips the field.
                if (length == 53 && !payee) {
                    const auto key = to_array<33>(data);
                    if (!detail::is_valid_public_key(key)) return fail(std::string("invalid payee public key"));
                    payee = key;
                }
                break;
            case Expiry:
                // Keeps read_uint within 60 bits. If the field is repeated, the last value holds.
                if (length > 12) return fail(std::string("expiry too large"));
                invoice.expiry_seconds = read_uint(data);
                break;
            case MinFinalCltvExpiry:
                if (length > 12) return fail(std::string("min_final_cltv_expiry too large"));
                invoice.min_final_cltv_expiry = read_uint(data);
                break;
            case Fallback:
                // The length test comes first because an empty field has no version group to look
                // at. The version takes one whole group, and the bytes start after it.
                if (length >= 1 && data[0] <= 18) {
                    invoice.fallbacks.push_back({data[0], to_bytes(data.subspan(1))});
                }
                break;
            case RouteHint: {
                // Each such field adds a separate hint. One bad hint refuses the whole invoice.
                auto route = read_route(data);
                if (!route) return fail(std::move(route.error()));
                invoice.route_hints.push_back(std::move(*route));
                break;
            }
            case Features: {
                auto bits = read_features(data);
                if (!bits) return fail(std::move(bits.error()));
                invoice.feature_bits = std::move(*bits);
                break;
            }
            case Metadata:
                if (!invoice.metadata) invoice.metadata = to_bytes(data);
                break;
            default: break;  // unknown fields are for future use
        }
    }
    // Tested only after the loop, as the fields may come in any order.
    if (!has_payment_hash) return fail(std::string("missing payment hash"));
    if (!invoice.payment_secret) return fail(std::string("missing payment secret"));
    if (!invoice.description && !invoice.description_hash) {
        return fail(std::string("missing description or description hash"));
    }
    return payee;
}

}  // namespace

bool Invoice::has_feature(std::uint32_t bit) const { return has_bit(feature_bits, bit); }

bool Invoice::is_paid_by(std::span<const std::uint8_t> preimage) const {
    // The length is compared first, so only a 32-byte preimage can match.
    return preimage.size() == payment_hash.size() && sha256(preimage) == payment_hash;
}

Result<Invoice, std::string> parse_invoice(std::string_view text) {
    auto decoded = bech32::decode(text, max_invoice_length);
    if (!decoded) return fail(std::string(bech32::to_string(decoded.error())));

    auto hrp = detail::parse_hrp(decoded->hrp);
    if (!hrp) return fail(std::move(hrp.error()));

    // A view into decoded, which therefore has to stay alive and unchanged until the end.
    const Groups data = decoded->data;
    // With at least 7 + 104 = 111 groups, all the cuts below stay in range. Exactly 111 passes
    // here and then fails in read_fields for lack of a payment hash.
    if (data.size() < timestamp_groups + signature_groups) return fail(std::string("invoice too short"));

    Invoice invoice;
    // Keeps the case it was given in, while decoded->hrp is lower case.
    invoice.text = std::string(text);
    invoice.currency = std::move(hrp->currency);
    invoice.amount_msat = hrp->amount_msat;
    invoice.timestamp = read_uint(data.first(timestamp_groups));

    // Everything but the signature is signed, so the timestamp belongs to it and is only skipped
    // for reading the fields.
    const Groups signed_groups = data.first(data.size() - signature_groups);
    auto payee = read_fields(signed_groups.subspan(timestamp_groups), invoice);
    if (!payee) return fail(std::move(payee.error()));

    const auto signature_bytes = to_bytes(data.last(signature_groups));
    std::copy_n(signature_bytes.begin(), 64, invoice.signature.begin());
    invoice.recovery_id = signature_bytes[64];

    // The signed message is the prefix as characters followed by the groups as bytes. The
    // lower-case prefix makes an upper-case invoice hash the same.
    std::vector<std::uint8_t> message(decoded->hrp.begin(), decoded->hrp.end());
    // Padded on purpose: to_bytes would drop an incomplete last byte and change the hash. The
    // result can be dereferenced unchecked, because decode yields only values below 32 and padding
    // rules out the other error.
    const auto signed_bytes = *bech32::convert_bits(signed_groups, 5, 8, true);
    message.insert(message.end(), signed_bytes.begin(), signed_bytes.end());

    // Gets the key from the payee field, if there was one, and the key it returns becomes the
    // payee either way. payee_given records which case it was.
    auto key = detail::check_signature(sha256(message), invoice.signature, invoice.recovery_id, *payee);
    if (!key) return fail(std::move(key.error()));
    invoice.payee = *key;
    invoice.payee_given = payee->has_value();
    return invoice;
}

}  // namespace bantrel::bolt11
