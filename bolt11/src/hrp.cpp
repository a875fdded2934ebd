/*
 * Splits an invoice prefix into its currency and an optional amount, which it converts to whole
 * millisatoshis. The currency runs up to the first digit, the digits follow, and at most one
 * multiplier letter ends the prefix. Any part that does not fit refuses the whole prefix with a
 * message.
 */
#include "hrp.hpp"

#include <bantrel/bolt11.hpp>

#include <array>

namespace bantrel::bolt11::detail {
namespace {

constexpr std::array<std::string_view, 5> known_currencies = {main_network_currency, "tb", "tbs", "bcrt", "sb"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Millisatoshis per unit of the multiplier, or per bitcoin without one. The
// pico multiplier is a tenth of a millisatoshi and is handled apart.
std::optional<std::uint64_t> msat_per_unit(std::string_view multiplier) {
    if (multiplier.empty()) return 100'000'000'000ULL;
    if (multiplier == "m") return 100'000'000ULL;
    if (multiplier == "u") return 100'000ULL;
    if (multiplier == "n") return 100ULL;
    return std::nullopt;
}

}  // namespace

Result<HumanReadablePart, std::string> parse_hrp(std::string_view hrp) {
    // Also guarantees the two characters that the next line cuts off.
    if (hrp.substr(0, 2) != "ln") return fail(std::string("invalid prefix: an invoice starts with \"ln\""));
    std::string_view rest = hrp.substr(2);

    std::size_t currency_end = 0;
    while (currency_end < rest.size() && !is_digit(rest[currency_end])) ++currency_end;
    HumanReadablePart part;
    part.currency = std::string(rest.substr(0, currency_end));
    bool known = false;
    // Compares the whole currency, so "tbs" is not taken for "tb" with something after it.
    for (auto currency : known_currencies) known = known || currency == part.currency;
    if (!known) return fail("unknown currency prefix \"" + part.currency + "\"");

    const std::string_view amount = rest.substr(currency_end);
    // No amount is valid: amount_msat stays empty, which differs from an amount of zero, refused
    // below.
    if (amount.empty()) return part;

    std::size_t digits_end = 0;
    while (digits_end < amount.size() && is_digit(amount[digits_end])) ++digits_end;
    const std::string_view digits = amount.substr(0, digits_end);
    const std::string_view multiplier = amount.substr(digits_end);
    // After this check the multiplier is "p" or one that msat_per_unit knows, so its result can be
    // dereferenced below.
    if (multiplier.size() > 1 || (multiplier != "p" && !msat_per_unit(multiplier))) {
        return fail(std::string("invalid amount multiplier"));
    }
    if (digits.size() > 1 && digits[0] == '0') return fail(std::string("invalid amount: leading zeros"));

    std::uint64_t value = 0;
    for (char c : digits) {
        if (__builtin_mul_overflow(value, 10u, &value) ||
            __builtin_add_overflow(value, static_cast<std::uint64_t>(c - '0'), &value)) {
            return fail(std::string("invalid amount: too large"));
        }
    }
    // Catches a multiplier without digits as well, as in "lnbcm", because the loop then leaves
    // value at 0.
    if (value == 0) return fail(std::string("invalid amount: zero"));

    std::uint64_t msat = 0;
    // Ten pico units make one millisatoshi: "2500p" is 250, while "15p" would be one and a half
    // and is refused. The other multipliers scale up: "2500u" is 2500 * 100,000 = 250,000,000
    // millisatoshis.
    if (multiplier == "p") {
        if (value % 10 != 0) return fail(std::string("invalid sub-millisatoshi amount"));
        msat = value / 10;
    } else if (__builtin_mul_overflow(value, *msat_per_unit(multiplier), &msat)) {
        return fail(std::string("invalid amount: too large"));
    }
    // No real payment can ask for more than every bitcoin there will ever be.
    if (msat > max_amount_msat) return fail(std::string("invalid amount: more than 21 million bitcoin"));
    part.amount_msat = msat;
    return part;
}

}  // namespace bantrel::bolt11::detail
