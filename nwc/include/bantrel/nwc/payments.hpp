// What paying through a wallet takes and gives: the settings and the outcomes
// of one payment.
#pragma once

#include <bantrel/relay/limits.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

namespace bantrel::nwc {

struct WalletSettings {
    // How long a sent request waits for the wallet's answer.
    std::chrono::steady_clock::duration answer_timeout = std::chrono::seconds(60);
    // How long one relay may take to give the info event.
    std::chrono::steady_clock::duration info_timeout = std::chrono::seconds(15);
    relay::ConnectionLimits limits;
};

// What a wallet's answer (or its silence) proves about the money of one
// payment hash.
struct Paid {
    std::string preimage;              // 64 hex digits; the caller checks it against the payment hash
    std::uint64_t fees_paid_msat = 0;  // routing fees on top of the invoice's amount
};
// Proven: no money moved and none will (no relay got a byte of the request,
// or the wallet answered that it attempted nothing or that the payment failed
// for good).
struct NotPaid {
    std::string reason;
};
// Money may have moved or may still move: counted as spent, never sent again.
struct OutcomeUnknown {
    std::string detail;
};
using WalletOutcome = std::variant<Paid, NotPaid, OutcomeUnknown>;

}  // namespace bantrel::nwc
