// NIP-47 events: the wallet's info event (kind 13194), our pay_invoice
// request (kind 23194) and the wallet's response (kind 23195).
#pragma once

#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/keys.hpp>
#include <bantrel/nwc/connection_uri.hpp>
#include <bantrel/result.hpp>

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

enum class Encryption { nip44_v2, nip04 };

struct WalletInfo {
    std::set<std::string, std::less<>> methods;
    bool nip44_v2 = false;
    bool nip04 = false;
};

// Reads the info event of `wallet`: its methods from the content (separated
// by white space), its encryptions from the "encryption" tag ("nip44_v2",
// "nip04"); without that tag the wallet speaks NIP-04 only.
Result<WalletInfo, std::string> read_info_event(const nostr::NostrEvent& event,
                                                const nostr::XOnlyPublicKey& wallet);

// NIP-44 v2 whenever the wallet offers it, NIP-04 only when it offers
// nothing else; an error when it offers neither.
Result<Encryption, std::string> choose_encryption(const WalletInfo& info);

// The signed pay_invoice request to the connection's wallet, signed with the
// connection's secret. `expiration` (seconds since the epoch), when given,
// tells the wallet to ignore a request it receives later.
Result<nostr::NostrEvent, std::string> pay_invoice_request(const WalletConnection& connection,
                                                           Encryption encryption,
                                                           std::string_view invoice,
                                                           std::int64_t created_at,
                                                           std::optional<std::int64_t> expiration);

struct Preimage {
    std::string hex;  // 64 lower-case hex digits, not yet checked against the invoice
};
struct WalletError {
    std::string code;  // e.g. "INSUFFICIENT_BALANCE"
    std::string message;
};
using PayInvoiceAnswer = std::variant<Preimage, WalletError>;

// Reads the wallet's response to our request `request_id`: it must be a
// kind-23195 event by the wallet, whose "e" tag names the request, encrypted
// the way the request was, with result_type "pay_invoice" and either
// result.preimage or error {code, message}. The event's signature is the
// caller's to check (the relay client verifies every event it reads).
Result<PayInvoiceAnswer, std::string> read_pay_invoice_response(const nostr::NostrEvent& event,
                                                                const WalletConnection& connection,
                                                                Encryption encryption,
                                                                std::string_view request_id);

}  // namespace bantrel::nwc
