// What a wallet sends: its info event and its answers to pay_invoice,
// lookup_invoice and get_budget. The first byte chooses how the rest is used:
// as an event's JSON text, read as an info event and as every answer; or as the plaintext of
// an answer, which is encrypted here (NIP-44 or NIP-04) into a response event
// by the wallet, so that reading goes on past the decryption to the answer's
// JSON.
#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/nip04.hpp>
#include <bantrel/nostr/nip44.hpp>
#include <bantrel/nwc/messages.hpp>
#include <bantrel/relay/url.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <string>

namespace {

namespace nostr = bantrel::nostr;
namespace nwc = bantrel::nwc;
using bantrel::fuzz::check;

// Makes a small fixed secret, such as 7 for '7'. The digit must be a hex digit other than '0',
// since zero isn't a valid secret and the result is dereferenced unchecked.
nostr::SecretKey key(char digit) { return *nostr::SecretKey::from_hex(std::string(63, '0') + digit); }

const std::string request_id(64, 'e');
const std::string payment_hash(64, 'c');

// Both ends of one connection. The wallet's public key in the connection must belong to
// wallet_key, so the two uses of '7' have to change together; otherwise the answers encrypted
// below couldn't be decrypted. The secret made from '9' is the client's.
struct Peers {
    nostr::SecretKey wallet_key = key('7');
    nwc::WalletConnection connection{
        nostr::public_key(key('7')), {*bantrel::relay::parse_relay_url("wss://relay.example")}, key('9')};
};

// An answer that reads must be a preimage or a wallet error: std::get throws for anything else,
// and the uncaught exception ends the run as a finding. The outcome is computed only to see that
// it copes with whatever was read.
void check_answer(const bantrel::Result<nwc::PayInvoiceAnswer, std::string>& answer) {
    if (!answer) {
        check(!answer.error().empty(), "a refusal says why");
        return;
    }
    if (const auto* preimage = std::get_if<nwc::Preimage>(&*answer))
        check(preimage->hex.size() == 64, "a preimage is 64 hex digits");
    else
        check(!std::get<nwc::WalletError>(*answer).code.empty(), "a wallet error has a code");
    (void)nwc::outcome_of(*answer);
}

void check_lookup(const bantrel::Result<nwc::LookupInvoiceAnswer, std::string>& answer) {
    if (!answer) {
        check(!answer.error().empty(), "a refusal says why");
        return;
    }
    if (const auto* lookup = std::get_if<nwc::InvoiceLookup>(&*answer)) {
        // A lookup may lack a preimage, but one that is present must be complete.
        check(!lookup->preimage || lookup->preimage->size() == 64, "a preimage is 64 hex digits");
    }
    const auto outcome = nwc::outcome_of(*answer);
    // Guards the costliest mistake, taking an unpaid invoice for a paid one. If a wallet error
    // were ever turned into Paid, the std::get below would throw and stop the run.
    if (const auto* paid = std::get_if<nwc::Paid>(&outcome)) {
        const auto& lookup = std::get<nwc::InvoiceLookup>(*answer);
        check(lookup.state == "settled" && paid->preimage.size() == 64,
              "only a settled lookup with a preimage is paid");
    }
    // The opposite mistake: a payment still under way, or an error from the wallet, must not be
    // reported as definitely not paid. Again std::get throws if the answer wasn't a lookup.
    if (std::holds_alternative<nwc::NotPaid>(outcome)) {
        const auto& lookup = std::get<nwc::InvoiceLookup>(*answer);
        check(lookup.state == "failed" || lookup.state == "expired", "only failed or expired is not paid");
    }
}

void check_budget(const bantrel::Result<nwc::GetBudgetAnswer, std::string>& answer) {
    if (!answer) {
        check(!answer.error().empty(), "a refusal says why");
        return;
    }
    // Both kinds are tested with get_if, so any other kind of answer passes without a check here,
    // unlike in check_answer.
    if (const auto* budget = std::get_if<nwc::WalletBudget>(&*answer)) {
        check(!budget->renews_at || *budget->renews_at >= 0, "a renewal time is not negative");
        check(budget->renewal_period.size() <= 40, "a renewal period is one bounded line");
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would fail the comparison with 0x20.
        for (char c : budget->renewal_period) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, "printable");
    } else if (const auto* error = std::get_if<nwc::WalletError>(&*answer)) {
        check(!error->code.empty(), "a wallet error has a code");
    }
}

// Gives the same event to all three readers, whatever it was meant to answer, so each also meets
// answers of the wrong kind and has to read or refuse them properly.
void read_all(const nostr::NostrEvent& event, const nwc::WalletConnection& connection, nwc::Encryption encryption) {
    check_answer(nwc::read_pay_invoice_response(event, connection, encryption, request_id));
    check_lookup(nwc::read_lookup_invoice_response(event, connection, encryption, request_id, payment_hash));
    check_budget(nwc::read_get_budget_response(event, connection, encryption, request_id));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and reused, which saves deriving the keys on every run. It is
    // const, so one input can't influence the next.
    static const Peers peers;
    // The mode is taken from the first byte, so there has to be one.
    if (size == 0) return 0;
    const auto rest = bantrel::fuzz::text_of(data + 1, size - 1);
    // 0 means event JSON, 1 a NIP-44 answer and 2 a NIP-04 answer. An input starting with 'a'
    // (97), for example, gives 1.
    const auto mode = data[0] % 3;
    if (mode == 0) {
        auto event = nostr::event_from_json_text(rest);
        if (!event) return 0;
        if (auto info = nwc::read_info_event(*event, peers.connection.wallet)) {
            (void)nwc::choose_encryption(*info);
            (void)nwc::choose_encryption(*info, true);
        }
        // An arbitrary event doesn't say which encryption it uses here, so both are tried.
        for (auto encryption : {nwc::Encryption::nip44_v2, nwc::Encryption::nip04})
            read_all(*event, peers.connection, encryption);
        return 0;
    }
    const auto encryption = mode == 1 ? nwc::Encryption::nip44_v2 : nwc::Encryption::nip04;
    const auto client = nostr::public_key(peers.connection.secret);
    // Encrypts as the wallet, with its secret and the client's public key. The readers hold the
    // opposite halves, the client's secret and the wallet's public key, which give the same shared
    // key.
    auto content = encryption == nwc::Encryption::nip44_v2
                       ? nostr::nip44::encrypt(rest, nostr::nip44::conversation_key(peers.wallet_key, client))
                       : nostr::nip04::encrypt(rest, peers.wallet_key, client);
    if (!content) return 0;  // empty or too long to encrypt
    nostr::NostrEvent event;
    event.pubkey = peers.connection.wallet.to_hex();
    event.kind = nwc::response_kind;
    // The "e" tag carries the same request_id that read_all passes to the readers, and "p" names
    // the client, so the event is addressed as an answer to that request.
    event.tags = {{"p", client.to_hex()}, {"e", request_id}};
    event.content = std::move(*content);
    read_all(event, peers.connection, encryption);
    return 0;
}
