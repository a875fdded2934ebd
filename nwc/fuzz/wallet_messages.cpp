// What a wallet sends: its info event and its answer to pay_invoice. The
// first byte chooses how the rest is used: as an event's JSON text, read as
// an info event and as an answer; or as the plaintext of an answer, which is
// encrypted here (NIP-44 or NIP-04) into a response event by the wallet, so
// that reading goes on past the decryption to the answer's JSON.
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

nostr::SecretKey key(char digit) { return *nostr::SecretKey::from_hex(std::string(63, '0') + digit); }

const std::string request_id(64, 'e');

struct Peers {
    nostr::SecretKey wallet_key = key('7');
    nwc::WalletConnection connection{nostr::public_key(key('7')),
                                     {*bantrel::relay::parse_relay_url("wss://relay.example")}, key('9')};
};

void check_answer(const bantrel::Result<nwc::PayInvoiceAnswer, std::string>& answer) {
    if (!answer) {
        check(!answer.error().empty(), "a refusal says why");
        return;
    }
    if (const auto* preimage = std::get_if<nwc::Preimage>(&*answer))
        check(preimage->hex.size() == 64, "a preimage is 64 hex digits");
    else
        check(!std::get<nwc::WalletError>(*answer).code.empty(), "a wallet error has a code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Peers peers;
    if (size == 0) return 0;
    const auto rest = bantrel::fuzz::text_of(data + 1, size - 1);
    const auto mode = data[0] % 3;
    if (mode == 0) {
        auto event = nostr::event_from_json_text(rest);
        if (!event) return 0;
        if (auto info = nwc::read_info_event(*event, peers.connection.wallet)) (void)nwc::choose_encryption(*info);
        for (auto encryption : {nwc::Encryption::nip44_v2, nwc::Encryption::nip04})
            check_answer(nwc::read_pay_invoice_response(*event, peers.connection, encryption, request_id));
        return 0;
    }
    const auto encryption = mode == 1 ? nwc::Encryption::nip44_v2 : nwc::Encryption::nip04;
    const auto client = nostr::public_key(peers.connection.secret);
    auto content = encryption == nwc::Encryption::nip44_v2
                       ? nostr::nip44::encrypt(rest, nostr::nip44::conversation_key(peers.wallet_key, client))
                       : nostr::nip04::encrypt(rest, peers.wallet_key, client);
    if (!content) return 0;  // empty or too long to encrypt
    nostr::NostrEvent event;
    event.pubkey = peers.connection.wallet.to_hex();
    event.kind = nwc::response_kind;
    event.tags = {{"p", client.to_hex()}, {"e", request_id}};
    event.content = std::move(*content);
    check_answer(nwc::read_pay_invoice_response(event, peers.connection, encryption, request_id));
    return 0;
}
