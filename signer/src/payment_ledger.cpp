#include "payment_ledger.hpp"

#include "private_file.hpp"

#include <bantrel/nostr/hex.hpp>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <limits>

#include <unistd.h>

namespace bantrel::signer {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t day_seconds = 24 * 60 * 60;
constexpr std::size_t max_ledger_bytes = 64 * 1024 * 1024;

constexpr std::pair<PaymentOutcome, std::string_view> outcome_names[] = {
    {PaymentOutcome::pending, "pending"},
    {PaymentOutcome::paid, "paid"},
    {PaymentOutcome::failed, "failed"},
    {PaymentOutcome::unknown, "unknown"},
};

std::string_view name_of(PaymentOutcome outcome) {
    for (const auto& [value, name] : outcome_names) {
        if (value == outcome) return name;
    }
    return "unknown";
}

std::optional<PaymentOutcome> outcome_named(std::string_view name) {
    for (const auto& [value, text] : outcome_names) {
        if (text == name) return value;
    }
    return std::nullopt;
}

struct Line {
    std::string hash;
    std::uint64_t amount_sat;
    std::int64_t time;
    PaymentOutcome outcome;
};

std::optional<Line> read_line(std::string_view text) {
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object() || json.size() != 4) return std::nullopt;
    const auto time = json.find("time");
    const auto hash = json.find("payment_hash");
    const auto amount = json.find("amount_sat");
    const auto outcome = json.find("outcome");
    if (time == json.end() || !time->is_number_integer() || hash == json.end() || !hash->is_string() ||
        amount == json.end() || !amount->is_number_unsigned() || outcome == json.end() ||
        !outcome->is_string()) {
        return std::nullopt;
    }
    const auto& hash_text = hash->get_ref<const std::string&>();
    const auto named = outcome_named(outcome->get_ref<const std::string&>());
    if (!nostr::is_lower_hex(hash_text, 64) || !named) return std::nullopt;
    return Line{hash_text, amount->get<std::uint64_t>(), time->get<std::int64_t>(), *named};
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

std::string ledger_line(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t time,
                        PaymentOutcome outcome) {
    Json line = Json::object();
    line["time"] = time;
    line["payment_hash"] = payment_hash;
    line["amount_sat"] = amount_sat;
    line["outcome"] = name_of(outcome);
    return line.dump() + "\n";
}

Result<std::map<std::string, LedgerEntry, std::less<>>, std::string> read_ledger(std::string_view text) {
    std::map<std::string, LedgerEntry, std::less<>> entries;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        // A last line without its line end was cut off while being written.
        if (end == std::string_view::npos) return fail("line " + std::to_string(number) + " is incomplete");
        const auto line = read_line(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (!line) return fail("line " + std::to_string(number) + " is damaged");
        auto [entry, added] = entries.try_emplace(line->hash, LedgerEntry{line->amount_sat, line->time, line->outcome});
        if (!added) {
            // A hash's amount and first time stay the largest and earliest seen.
            entry->second.amount_sat = std::max(entry->second.amount_sat, line->amount_sat);
            entry->second.first_time = std::min(entry->second.first_time, line->time);
            entry->second.outcome = line->outcome;
        }
    }
    return entries;
}

Result<PaymentLedger, std::string> PaymentLedger::open(std::string path) {
    PaymentLedger ledger(std::move(path));
    if (::access(ledger.path_.c_str(), F_OK) != 0 && errno == ENOENT) return ledger;
    auto text = read_private_file(ledger.path_, max_ledger_bytes);
    if (!text) return fail(std::move(text.error()));
    auto entries = read_ledger(*text);
    if (!entries) return fail(ledger.path_ + ": " + entries.error());
    ledger.entries_ = std::move(*entries);
    return ledger;
}

std::uint64_t PaymentLedger::spent_since(std::int64_t since) const {
    std::uint64_t total = 0;
    for (const auto& [hash, entry] : entries_) {
        if (entry.outcome != PaymentOutcome::failed && entry.first_time > since) {
            total = saturating_add(total, entry.amount_sat);
        }
    }
    return total;
}

std::optional<std::string> PaymentLedger::refusal(std::string_view payment_hash, std::uint64_t amount_sat,
                                                  std::int64_t now, const Budget& budget) const {
    if (const auto entry = entries_.find(payment_hash); entry != entries_.end()) {
        switch (entry->second.outcome) {
            case PaymentOutcome::paid:
                return "this invoice (payment hash " + std::string(payment_hash) + ") was already paid";
            case PaymentOutcome::pending:
                return "this invoice (payment hash " + std::string(payment_hash) + ") is being paid";
            case PaymentOutcome::unknown:
                return "an earlier payment of this invoice (payment hash " + std::string(payment_hash) +
                       ") has an unknown outcome; it is not sent again";
            case PaymentOutcome::failed:
                break;
        }
    }
    if (amount_sat > budget.per_payment_sat) {
        return "over the budget: " + std::to_string(amount_sat) + " sats is more than the limit of " +
               std::to_string(budget.per_payment_sat) + " sats per payment";
    }
    const std::uint64_t spent = spent_since(now - day_seconds);
    if (saturating_add(spent, amount_sat) > budget.per_day_sat) {
        return "over the budget: " + std::to_string(spent) + " sats spent in the last 24 hours and " +
               std::to_string(amount_sat) + " more would pass the daily limit of " +
               std::to_string(budget.per_day_sat) + " sats";
    }
    return std::nullopt;
}

Result<Ok, std::string> PaymentLedger::record(std::string_view payment_hash, std::uint64_t amount_sat,
                                              std::int64_t now, PaymentOutcome outcome) {
    if (auto appended = append_private_file(path_, ledger_line(payment_hash, amount_sat, now, outcome));
        !appended) {
        return appended;
    }
    auto [entry, added] = entries_.try_emplace(std::string(payment_hash), LedgerEntry{amount_sat, now, outcome});
    if (!added) entry->second.outcome = outcome;
    return Ok{};
}

}  // namespace bantrel::signer
