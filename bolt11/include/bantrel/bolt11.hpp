// BOLT11 Lightning invoice reader with the checks BOLT11 asks of readers:
// checksum, human-readable part and amount, tagged fields, required fields,
// feature bits and the payee signature.
#pragma once

#include <bantrel/result.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::bolt11 {

using PublicKey = std::array<std::uint8_t, 33>;  // compressed secp256k1 key
using Hash256 = std::array<std::uint8_t, 32>;

// One hop of a private route hint ('r' field).
struct RouteHop {
    PublicKey pubkey{};
    std::uint64_t short_channel_id = 0;
    std::uint32_t fee_base_msat = 0;
    std::uint32_t fee_proportional_millionths = 0;
    std::uint16_t cltv_expiry_delta = 0;
};

// On-chain fallback address ('f' field): witness version (0-16) or 17 (P2PKH)
// / 18 (P2SH), and the program or hash bytes.
struct Fallback {
    std::uint8_t version = 0;
    std::vector<std::uint8_t> program;
};

// 21 million bitcoin: the most an amount can ever be.
inline constexpr std::uint64_t max_amount_msat = 21'000'000ULL * 100'000'000ULL * 1000ULL;

// Whole satoshis for an amount in millisatoshis, rounded up (a part of a
// satoshi still costs one), with no overflow for any value.
constexpr std::uint64_t sats_rounded_up(std::uint64_t msat) { return msat / 1000 + (msat % 1000 != 0 ? 1 : 0); }

// The currency of invoices on Bitcoin's main network; the others ("tb",
// "tbs", "bcrt", "sb") are test networks, whose coins are worthless.
inline constexpr std::string_view main_network_currency = "bc";

struct Invoice {
    std::string text;      // the invoice as given
    std::string currency;  // "bc", "tb", "tbs", "bcrt", ...
    std::optional<std::uint64_t> amount_msat;
    std::uint64_t timestamp = 0;  // seconds since the epoch
    Hash256 payment_hash{};
    std::optional<Hash256> payment_secret;     // 's'
    std::optional<std::string> description;    // 'd'
    std::optional<Hash256> description_hash;   // 'h'
    std::uint64_t expiry_seconds = 3600;       // 'x'
    std::uint64_t min_final_cltv_expiry = 18;  // 'c'
    PublicKey payee{};                         // from 'n' or recovered from the signature
    bool payee_given = false;                  // true when an 'n' field named it
    std::vector<std::uint32_t> feature_bits;   // set bits of '9', ascending
    std::vector<Fallback> fallbacks;
    std::vector<std::vector<RouteHop>> route_hints;
    std::optional<std::vector<std::uint8_t>> metadata;  // 'm'
    std::array<std::uint8_t, 64> signature{};
    std::uint8_t recovery_id = 0;

    bool has_feature(std::uint32_t bit) const;
    bool is_for_main_network() const { return currency == main_network_currency; }
    // Whether `preimage` is the secret whose SHA-256 is the payment hash:
    // the proof that this invoice was paid.
    bool is_paid_by(std::span<const std::uint8_t> preimage) const;
};

// Reads and checks an invoice; the error is a short English message such as
// "invalid checksum", "invalid amount multiplier" or "missing payment hash".
Result<Invoice, std::string> parse_invoice(std::string_view text);

}  // namespace bantrel::bolt11
