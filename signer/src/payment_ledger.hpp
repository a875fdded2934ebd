// The signer's record of payments: one JSON line per step of a payment
// (payment hash, amount, time, outcome; nothing secret) appended to a private
// file in the signer's directory. Reading it back gives the budget spent in
// the last 24 hours and the hashes that must never be sent again, across
// restarts.
#pragma once

#include <bantrel/result.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bantrel::signer {

enum class PaymentOutcome {
    pending,  // sent or about to be; the outcome is not known yet
    paid,     // the wallet gave the preimage of the payment hash
    failed,   // the wallet refused, or the request never left
    unknown,  // sent, and no trustworthy answer: money may have moved
};

struct Budget {
    std::uint64_t per_payment_sat = 100'000;
    std::uint64_t per_day_sat = 500'000;  // in any 24 hours
};

struct LedgerEntry {
    std::uint64_t amount_sat = 0;
    std::int64_t first_time = 0;  // when the payment was first recorded
    PaymentOutcome outcome = PaymentOutcome::pending;
};

// The latest outcome of each payment hash. A line that does not read is an
// error naming its number: the ledger is then not trusted at all.
Result<std::map<std::string, LedgerEntry, std::less<>>, std::string> read_ledger(std::string_view text);

std::string ledger_line(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t time,
                        PaymentOutcome outcome);

class PaymentLedger {
public:
    // Reads the file (a missing file is an empty ledger).
    static Result<PaymentLedger, std::string> open(std::string path);

    // Why this payment may not be sent, or nothing when it may: the hash was
    // paid, is being paid or has an unknown outcome; or it would go over a
    // budget (pending and unknown payments count as spent).
    std::optional<std::string> refusal(std::string_view payment_hash, std::uint64_t amount_sat,
                                       std::int64_t now, const Budget& budget) const;

    // Appends the step; only once it is on disk does the ledger count it.
    Result<Ok, std::string> record(std::string_view payment_hash, std::uint64_t amount_sat,
                                   std::int64_t now, PaymentOutcome outcome);

    std::uint64_t spent_since(std::int64_t since) const;

private:
    explicit PaymentLedger(std::string path) : path_(std::move(path)) {}
    std::string path_;
    std::map<std::string, LedgerEntry, std::less<>> entries_;
};

}  // namespace bantrel::signer
