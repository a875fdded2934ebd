// NIP-47 events: the wallet's info event (kind 13194), our pay_invoice,
// lookup_invoice and get_budget requests (kind 23194) and the wallet's
// responses (kind 23195), and what each answer tells about the money.
#pragma once

#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/keys.hpp>
#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/nwc/payments.hpp>
#include <bantrel/result.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace bantrel::nwc {

inline constexpr std::int64_t info_kind = 13194;
inline constexpr std::int64_t request_kind = 23194;
inline constexpr std::int64_t response_kind = 23195;

// The methods we ask for, as the info event lists them.
inline constexpr std::string_view pay_invoice_method = "pay_invoice";
inline constexpr std::string_view lookup_invoice_method = "lookup_invoice";
inline constexpr std::string_view get_budget_method = "get_budget";

enum class Encryption { nip44_v2, nip04 };

struct WalletInfo {
    std::set<std::string, std::less<>> methods;
    bool nip44_v2 = false;
    bool nip04 = false;
};

// Reads the info event of `wallet`: its methods from the content (separated
// by white space), its encryptions from the "encryption" tag ("nip44_v2",
// "nip04"); without that tag the wallet speaks NIP-04 only.
Result<WalletInfo, std::string> read_info_event(const nostr::NostrEvent& event, const nostr::XOnlyPublicKey& wallet);

// NIP-44 v2 whenever the wallet offers it, NIP-04 only when it offers
// nothing else and never offered NIP-44 v2 before (`nip44_v2_seen`): an info
// event without it after that may be an old one a relay serves to downgrade
// us. An error when nothing fits.
Result<Encryption, std::string> choose_encryption(const WalletInfo& info, bool nip44_v2_seen = false);

// The signed pay_invoice request to the connection's wallet, signed with the
// connection's secret. `expiration` (seconds since the epoch), when given,
// tells the wallet to ignore a request it receives later.
Result<nostr::NostrEvent, std::string> pay_invoice_request(const WalletConnection& connection, Encryption encryption,
                                                           std::string_view invoice, std::int64_t created_at,
                                                           std::optional<std::int64_t> expiration);

// The signed lookup_invoice request for the payment of `payment_hash` (64 hex
// digits), as pay_invoice_request signs and encrypts.
Result<nostr::NostrEvent, std::string> lookup_invoice_request(const WalletConnection& connection, Encryption encryption,
                                                              std::string_view payment_hash, std::int64_t created_at,
                                                              std::optional<std::int64_t> expiration);

// The signed get_budget request (no parameters), as pay_invoice_request signs
// and encrypts.
Result<nostr::NostrEvent, std::string> get_budget_request(const WalletConnection& connection, Encryption encryption,
                                                          std::int64_t created_at,
                                                          std::optional<std::int64_t> expiration);

struct Preimage {
    std::string hex;                   // 64 lower-case hex digits, not yet checked against the invoice
    std::uint64_t fees_paid_msat = 0;  // routing fees the wallet reports (0 when it says nothing)
};
struct WalletError {
    std::string code;  // e.g. "INSUFFICIENT_BALANCE"
    std::string message;
};
using PayInvoiceAnswer = std::variant<Preimage, WalletError>;

// The wallet's error as one bounded line of plain text, fit to show: its
// code, and its message when it has one.
std::string error_text(const WalletError& error);

// The NIP-47 error codes that prove the wallet attempted nothing: after one
// of these no money moved. Every other code (PAYMENT_FAILED may be a timeout
// of a payment that settles later; INTERNAL, OTHER, codes we do not know)
// leaves the outcome unknown.
inline constexpr std::array<std::string_view, 7> nothing_attempted_codes = {
    "RATE_LIMITED", "QUOTA_EXCEEDED",  "INSUFFICIENT_BALANCE",   "RESTRICTED",
    "UNAUTHORIZED", "NOT_IMPLEMENTED", "UNSUPPORTED_ENCRYPTION",
};
bool proves_nothing_attempted(std::string_view code);

// Reads the wallet's response to our request `request_id`: it must be a
// kind-23195 event by the wallet, whose "e" tag names the request, encrypted
// the way the request was, with result_type "pay_invoice" and either
// result.preimage or error {code, message}. The event's signature is the
// caller's to check (the relay client verifies every event it reads).
// result.fees_paid, when there, must be a whole number of msat.
Result<PayInvoiceAnswer, std::string> read_pay_invoice_response(const nostr::NostrEvent& event,
                                                                const WalletConnection& connection,
                                                                Encryption encryption, std::string_view request_id);

// What pay_invoice's answer tells: a preimage is Paid (the caller checks it),
// a code of nothing_attempted_codes NotPaid, any other code OutcomeUnknown.
WalletOutcome outcome_of(const PayInvoiceAnswer& answer);

struct InvoiceLookup {
    std::string state;                    // "pending", "settled", "accepted", "expired", "failed"; "" when absent
    std::optional<std::string> preimage;  // 64 lower-case hex digits when given
    std::uint64_t fees_paid_msat = 0;
};
using LookupInvoiceAnswer = std::variant<InvoiceLookup, WalletError>;

// Reads the wallet's response to our lookup_invoice request `request_id` with
// the checks of read_pay_invoice_response, result_type "lookup_invoice"; a
// result.payment_hash other than `payment_hash` is refused.
Result<LookupInvoiceAnswer, std::string> read_lookup_invoice_response(const nostr::NostrEvent& event,
                                                                      const WalletConnection& connection,
                                                                      Encryption encryption,
                                                                      std::string_view request_id,
                                                                      std::string_view payment_hash);

// What lookup_invoice's answer tells: "settled" with a preimage is Paid (the
// caller checks the preimage), "failed" or "expired" NotPaid (the payment
// ended without paying, or the invoice can no longer be paid); "pending",
// "accepted", no state and every error (NOT_FOUND too) OutcomeUnknown.
WalletOutcome outcome_of(const LookupInvoiceAnswer& answer);

// The spending limit the wallet itself keeps for this connection.
struct WalletBudget {
    std::uint64_t used_msat = 0;
    std::uint64_t total_msat = 0;
    std::optional<std::int64_t> renews_at;  // seconds since the epoch, when given
    std::string renewal_period;             // "daily", "weekly", "monthly", "yearly", "never"; "" when not given
};
// The wallet keeps no limit for this connection (its result is {}).
struct NoBudget {};
using GetBudgetAnswer = std::variant<WalletBudget, NoBudget, WalletError>;

// Reads the wallet's response to our get_budget request `request_id` with the
// checks of read_pay_invoice_response, result_type "get_budget": a result
// with used_budget and total_budget (whole msat), renews_at (whole seconds)
// and renewal_period (a text, one line of at most 40 characters) when given;
// an empty result is NoBudget.
Result<GetBudgetAnswer, std::string> read_get_budget_response(const nostr::NostrEvent& event,
                                                              const WalletConnection& connection, Encryption encryption,
                                                              std::string_view request_id);

}  // namespace bantrel::nwc
