// The signer's answer as the client reads it: the JSON-RPC response, then its
// typed answer for each of the four requests. Typed answers write back and
// read again to themselves.
#include <nip70/client.hpp>

#include <bantrel/testing/fuzz.hpp>

namespace {

namespace nip70 = bantrel::nip70;
namespace nostr = bantrel::nostr;
using bantrel::fuzz::check;

// The conversion looks only at the method of the request, so params are absent and the id is null.
nip70::JsonRpcRequest request_for(std::string_view method) {
    return {{}, std::string(method), std::nullopt, nip70::JsonRpcId::null()};
}

void check_typed(const nip70::Nip70Response& response) {
    if (const auto* key = std::get_if<nip70::Nip70Response::PublicKey>(&response.value)) {
        auto again = nostr::XOnlyPublicKey::from_hex(key->key.to_hex());
        check(again && *again == key->key, "a public key writes back");
    } else if (const auto* signed_event = std::get_if<nip70::Nip70Response::SignedEvent>(&response.value)) {
        auto again = nostr::event_from_json(nostr::to_json(signed_event->event));
        check(again.has_value(), "a signed event writes back");
        // The member order is taken over from the original before the comparison, so that a
        // difference in order alone does not fail the check.
        again->member_order = signed_event->event.member_order;
        check(*again == signed_event->event, "a signed event reads back the same");
    } else if (const auto* payment = std::get_if<nip70::Nip70Response::PayInvoice>(&response.value)) {
        auto again = nip70::PayInvoiceResponse::from_json_value(payment->response.to_json_value());
        check(again && *again == payment->response, "a payment answer writes back");
    } else if (const auto* relays = std::get_if<nip70::Nip70Response::Relays>(&response.value)) {
        // A null result means that the signer gave no relay list, which leaves nothing to write
        // back.
        if (!relays->relays) return;
        for (const auto& [url, policy] : *relays->relays) {
            auto again = nip70::RelayPolicy::from_json_value(policy.to_json_value());
            check(again && *again == policy, "a relay policy writes back");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto response = nip70::read_response(bantrel::fuzz::text_of(data, size));
    // A refusal is a normal outcome for arbitrary bytes; it only has to carry a message.
    if (!response) {
        check(!response.error().empty(), "a refusal says why");
        return 0;
    }
    // A response does not name the method it answers, so the same data is read as the answer to
    // each of them in turn. A result that fits one method usually ends as an error record for the
    // others, and those records, like signer-declared failures, have no typed value to check.
    for (auto method : nip70::method::all) {
        auto converted = nip70::Nip70Response::from_json_rpc_response_data(request_for(method), response->data);
        if (const auto* typed = std::get_if<nip70::Nip70Response>(&converted)) check_typed(*typed);
    }
    return 0;
}
