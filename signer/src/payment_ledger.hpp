// The signer's record of payments: one JSON line per step of a payment
// attempt (payment hash, amount, time, state, and the preimage once paid;
// nothing secret) appended to a private file in the signer's directory.
// Reading it back gives the budget spent in the last 24 hours and what each
// payment hash last came to, across restarts.
#pragma once

#include <bantrel/result.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::signer {

enum class LedgerState {
    pending,  // sent or about to be; the outcome is not known yet
    paid,     // the wallet gave the preimage of the payment hash
    failed,   // proven: nothing was attempted, or the wallet says it failed
    unknown,  // sent, and no trustworthy answer: money may have moved
};

struct Budget {
    std::uint64_t per_payment_sat = 100'000;
    std::uint64_t per_day_sat = 500'000;  // in any 24 hours
};

// One try at paying a payment hash. A hash is tried again only after its
// newest attempt failed, so each attempt keeps its own amount and time.
struct Attempt {
    std::uint64_t amount_sat = 0;  // the invoice's amount, with routing fees once known
    std::int64_t time = 0;         // when the attempt began
    LedgerState state = LedgerState::pending;
    std::string preimage;  // 64 hex digits once paid, else empty
};

using Attempts = std::map<std::string, std::vector<Attempt>, std::less<>>;

// The attempts of each payment hash, oldest first. A "pending" line begins
// an attempt; any other line is the outcome of the hash's newest one. A
// line that does not read is an error naming its number: the ledger is then
// not trusted at all.
Result<Attempts, std::string> read_ledger(std::string_view text);

std::string ledger_line(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t time, LedgerState state,
                        std::string_view preimage = {});

class PaymentLedger {
public:
    // Reads the file (a missing file is an empty ledger).
    static Result<PaymentLedger, std::string> open(std::string path);

    // The newest attempt of a payment hash; null when it was never attempted.
    const Attempt* latest(std::string_view payment_hash) const;

    // Why `amount_sat` may not be sent now, or nothing when it may: over the
    // per-payment or the 24-hour budget, where every attempt not proven
    // failed counts at its own amount and time.
    std::optional<std::string> over_budget(std::uint64_t amount_sat, std::int64_t now, const Budget& budget) const;

    // A new attempt; only once it is on disk does the ledger count it.
    Result<Ok, std::string> begin_attempt(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t now);

    // The outcome of the hash's newest attempt: `amount_sat` replaces its
    // amount (fees included), its time stays. `preimage` only when paid.
    Result<Ok, std::string> record_outcome(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t now,
                                           LedgerState state, std::string_view preimage = {});

    // What the attempts begun after `since` and not proven failed add up to.
    std::uint64_t spent_since(std::int64_t since) const;

private:
    explicit PaymentLedger(std::string path) : path_(std::move(path)) {}
    Result<Ok, std::string> append(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t now,
                                   LedgerState state, std::string_view preimage);
    std::string path_;
    Attempts attempts_;
};

}  // namespace bantrel::signer
