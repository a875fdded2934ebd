// The human-readable part of an invoice: "ln", the currency and the amount.
#pragma once

#include <bantrel/result.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bantrel::bolt11::detail {

struct HumanReadablePart {
    std::string currency;
    std::optional<std::uint64_t> amount_msat;
};

// hrp is lower case (as bech32 decoding yields it).
Result<HumanReadablePart, std::string> parse_hrp(std::string_view hrp);

}  // namespace bantrel::bolt11::detail
