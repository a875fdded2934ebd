// Our signer's reading of a request, from the bytes of one connection to the
// answer text: every answer is one JSON-RPC response with a result or an
// error, and every event it signs verifies.
#include "signer_methods.hpp"

#include <bantrel/json/read.hpp>
#include <bantrel/nostr/keys.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <memory>

namespace {

namespace nostr = bantrel::nostr;
namespace signer = bantrel::signer;
using bantrel::fuzz::check;
using Json = bantrel::json::Json;

// The key is the fixed number 3 and the wallet is simulated, so each run starts from the same
// signer.
signer::MethodTable make_methods() {
    auto key = std::make_shared<const nostr::SecretKey>(*nostr::SecretKey::from_hex(std::string(63, '0') + "3"));
    signer::SignerPolicy policy;
    policy.relays = {{"wss://relay.example", {true, false}}};
    policy.wallet = signer::WalletMode::simulated;
    return signer::make_signer_methods(std::move(key), std::move(policy));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and reused for later ones, so any state the methods hold carries
    // over between inputs.
    static const signer::MethodTable methods = make_methods();
    const std::string answer = methods.answer_text(bantrel::fuzz::text_of(data, size));
    check(!answer.empty() && answer.back() == '\n', "an answer ends with a line end");
    auto response = bantrel::json::read(answer);
    // Has to come before the lookups below: value() throws on anything but an object.
    check(response && response->is_object(), "an answer is a JSON object");
    // The null default makes a missing "jsonrpc" fail the comparison instead of throwing.
    check(response->value("jsonrpc", Json()) == "2.0" && response->contains("id"), "an answer is JSON-RPC 2.0");
    const bool has_result = response->contains("result"), has_error = response->contains("error");
    // On two bools this is an exclusive or: having both fails just as having neither does.
    check(has_result != has_error, "an answer has a result or an error");
    if (has_error) {
        const Json& error = (*response)["error"];
        check(error["code"].is_number_integer() && error["message"].is_string(), "an error has a code and a message");
        return 0;
    }
    // The input is read again to learn which method was asked for. Reaching this point means the
    // answer has a result, so for signEvent that result must be an event that verifies.
    const auto request = bantrel::json::read(bantrel::fuzz::text_of(data, size));
    if (request && request->is_object() && request->value("method", Json()) == "signEvent") {
        auto event = nostr::event_from_json((*response)["result"]);
        check(event && nostr::verify_event(*event), "a signed event verifies");
    }
    return 0;
}
