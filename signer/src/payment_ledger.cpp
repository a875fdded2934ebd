/*
 * Keeps payment attempts as an append-only log and rebuilds them in memory by replaying it. Lines
 * read at the start and steps recorded later go through the same function, so a restart arrives at
 * the state the running process had. Each new step is written to disk first and counted in memory
 * only when that worked. Callers have to ask for the budget check themselves before they begin an
 * attempt, and record the outcome after it; beginning one checks nothing.
 */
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
// A log larger than this is refused when it is opened.
constexpr std::size_t max_ledger_bytes = 64 * 1024 * 1024;

// The names are the log's words; "outcome" is the member that holds them.
constexpr std::pair<LedgerState, std::string_view> state_names[] = {
    {LedgerState::pending, "pending"},
    {LedgerState::paid, "paid"},
    {LedgerState::failed, "failed"},
    {LedgerState::unknown, "unknown"},
};

// The last return serves a value outside the table; "unknown" is the cautious word, since such an
// attempt still counts as spent.
std::string_view name_of(LedgerState state) {
    for (const auto& [value, name] : state_names) {
        if (value == state) return name;
    }
    return "unknown";
}

// The match is exact; other text gives nothing, and read_line then rejects the line.
std::optional<LedgerState> state_named(std::string_view name) {
    for (const auto& [value, text] : state_names) {
        if (text == name) return value;
    }
    return std::nullopt;
}

struct Line {
    std::string hash;
    std::uint64_t amount_sat;
    std::int64_t time;
    LedgerState state;
    std::string preimage;
};

// Reads one line strictly: a missing, extra or mistyped member gives nothing instead of a guess.
// Text that is not JSON throws no exception here; it yields a discarded value, which is not an
// object.
std::optional<Line> read_line(std::string_view text) {
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto time = json.find("time");
    const auto hash = json.find("payment_hash");
    const auto amount = json.find("amount_sat");
    const auto outcome = json.find("outcome");
    const auto preimage = json.find("preimage");
    // The count catches members with other names: four without a preimage, five with one. The
    // checks below make sure the four required ones are among them.
    if (json.size() != (preimage == json.end() ? 4u : 5u)) return std::nullopt;
    // The amount must be a whole number that is not negative; the time may have a sign.
    if (time == json.end() || !time->is_number_integer() || hash == json.end() || !hash->is_string() ||
        amount == json.end() || !amount->is_number_unsigned() || outcome == json.end() || !outcome->is_string()) {
        return std::nullopt;
    }
    const auto& hash_text = hash->get_ref<const std::string&>();
    const auto state = state_named(outcome->get_ref<const std::string&>());
    if (!nostr::is_lower_hex(hash_text, 64) || !state) return std::nullopt;
    Line line{hash_text, amount->get<std::uint64_t>(), time->get<std::int64_t>(), *state, {}};
    if (preimage != json.end()) {
        // Only a paid attempt has a proof of payment.
        if (!preimage->is_string() || *state != LedgerState::paid ||
            !nostr::is_lower_hex(preimage->get_ref<const std::string&>(), 64)) {
            return std::nullopt;
        }
        line.preimage = preimage->get<std::string>();
    }
    return line;
}

// Applies one step to the attempts: "pending" begins an attempt, anything
// else ends the newest one (or stands alone when there is none).
void apply(Attempts& attempts, std::string_view hash, std::uint64_t amount_sat, std::int64_t time, LedgerState state,
           std::string_view preimage) {
    // An existing list is left as it is; a new hash gets an empty one, which the next test treats
    // as having no attempt to end.
    auto [entry, added] = attempts.try_emplace(std::string(hash));
    auto& list = entry->second;
    if (state == LedgerState::pending || list.empty()) {
        list.push_back(Attempt{amount_sat, time, state, std::string(preimage)});
        return;
    }
    // The time is left alone on purpose, so spending counts from the start of the attempt. Pending
    // 1000 sats at time 50, then paid 1003 at time 60, leaves one attempt: 1003 sats, time 50,
    // paid.
    Attempt& newest = list.back();
    newest.amount_sat = amount_sat;
    newest.state = state;
    newest.preimage = std::string(preimage);
}

// Stops at the largest value, because a wrapped sum would look like little spending.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

// dump() without an indent writes one line and escapes line breaks inside strings, so the only
// "\n" is the one that ends the line. An empty preimage is left out, which gives the four-member
// form read_line accepts.
std::string ledger_line(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t time, LedgerState state,
                        std::string_view preimage) {
    Json line = Json::object();
    line["time"] = time;
    line["payment_hash"] = payment_hash;
    line["amount_sat"] = amount_sat;
    line["outcome"] = name_of(state);
    if (!preimage.empty()) line["preimage"] = preimage;
    return line.dump() + "\n";
}

Result<Attempts, std::string> read_ledger(std::string_view text) {
    Attempts attempts;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        // A last line without its line end was cut off while being written.
        if (end == std::string_view::npos) return fail("line " + std::to_string(number) + " is incomplete");
        // An empty line is damaged too, since it is not a JSON object.
        const auto line = read_line(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (!line) return fail("line " + std::to_string(number) + " is damaged");
        apply(attempts, line->hash, line->amount_sat, line->time, line->state, line->preimage);
    }
    return attempts;
}

Result<PaymentLedger, std::string> PaymentLedger::open(std::string path) {
    PaymentLedger ledger(std::move(path));
    // Only a file that does not exist counts as empty. With another error the read below is tried
    // and reports what is wrong. Nothing is created here; the first append does that.
    if (::access(ledger.path_.c_str(), F_OK) != 0 && errno == ENOENT) return ledger;
    auto text = read_private_file(ledger.path_, max_ledger_bytes);
    if (!text) return fail(std::move(text.error()));
    auto attempts = read_ledger(*text);
    if (!attempts) return fail(ledger.path_ + ": " + attempts.error());
    ledger.attempts_ = std::move(*attempts);
    return ledger;
}

// The pointer leads into the ledger's own list, so a later step for the same hash can change the
// attempt or leave the pointer dangling.
const Attempt* PaymentLedger::latest(std::string_view payment_hash) const {
    const auto entry = attempts_.find(payment_hash);
    return entry == attempts_.end() || entry->second.empty() ? nullptr : &entry->second.back();
}

// Pending and unknown attempts count as spent, since their money may have moved. An attempt begun
// exactly at `since` is left out.
std::uint64_t PaymentLedger::spent_since(std::int64_t since) const {
    std::uint64_t total = 0;
    for (const auto& [hash, list] : attempts_) {
        for (const auto& attempt : list) {
            if (attempt.state != LedgerState::failed && attempt.time > since) {
                total = saturating_add(total, attempt.amount_sat);
            }
        }
    }
    return total;
}

std::optional<std::string> PaymentLedger::over_budget(std::uint64_t amount_sat, std::int64_t now,
                                                      const Budget& budget) const {
    if (amount_sat > budget.per_payment_sat) {
        return "over the budget: " + std::to_string(amount_sat) + " sats is more than the limit of " +
               std::to_string(budget.per_payment_sat) + " sats per payment";
    }
    // Reaching a limit exactly is allowed: with 450,000 spent of 500,000, a payment of 50,000
    // passes and one of 50,001 is refused.
    const std::uint64_t spent = spent_since(now - day_seconds);
    if (saturating_add(spent, amount_sat) > budget.per_day_sat) {
        return "over the budget: " + std::to_string(spent) + " sats spent in the last 24 hours and " +
               std::to_string(amount_sat) + " more would pass the daily limit of " +
               std::to_string(budget.per_day_sat) + " sats";
    }
    return std::nullopt;
}

Result<Ok, std::string> PaymentLedger::append(std::string_view payment_hash, std::uint64_t amount_sat, std::int64_t now,
                                              LedgerState state, std::string_view preimage) {
    // Disk before memory: when the write fails, the attempts in memory stay as they were and the
    // caller gets the error.
    if (auto appended = append_private_file(path_, ledger_line(payment_hash, amount_sat, now, state, preimage));
        !appended) {
        return appended;
    }
    apply(attempts_, payment_hash, amount_sat, now, state, preimage);
    return Ok{};
}

Result<Ok, std::string> PaymentLedger::begin_attempt(std::string_view payment_hash, std::uint64_t amount_sat,
                                                     std::int64_t now) {
    return append(payment_hash, amount_sat, now, LedgerState::pending, {});
}

Result<Ok, std::string> PaymentLedger::record_outcome(std::string_view payment_hash, std::uint64_t amount_sat,
                                                      std::int64_t now, LedgerState state, std::string_view preimage) {
    // A pending line here would begin an attempt that was never made.
    if (state == LedgerState::pending) return fail(std::string("an outcome cannot be pending"));
    // A preimage is dropped unless the state is paid, because read_line rejects it on any other
    // line, and one rejected line makes the whole ledger unreadable.
    return append(payment_hash, amount_sat, now, state, state == LedgerState::paid ? preimage : std::string_view{});
}

}  // namespace bantrel::signer
