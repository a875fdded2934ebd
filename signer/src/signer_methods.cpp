/*
 * Builds the method table that answers for one key and one policy. make_signer_methods binds the
 * key, relay list and wallet into handlers, and the policy's refusals are settled at that point,
 * not per call. Each handler checks its own params and returns either an RpcError or a JSON
 * result. Payment problems such as a malformed invoice travel as results, while wrongly shaped
 * params are errors. payInvoice is registered as a waiting method only when a wallet is given and
 * the policy does not refuse it.
 */
#include "signer_methods.hpp"

#include "wallet_payments.hpp"

#include <bantrel/bolt11.hpp>
#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/hex.hpp>

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace bantrel::signer {
namespace {

using nip70::Nip70ServerError;
using nip70::PayInvoiceResponse;
constexpr std::string_view invoice_member = nip70::PayInvoiceRequest::invoice_member;

RpcError invalid_params(std::string detail) {
    return {nip70::JsonRpcErrorCode::invalid_params_code, "Invalid params: " + std::move(detail)};
}

RpcError signer_failure(std::string message) {
    return {nip70::error_code(Nip70ServerError::InternalError), std::move(message)};
}

// No relays gives null rather than an empty object. When a url is listed twice, the later entry's
// access wins.
Json relays_result(const std::vector<ConfiguredRelay>& relays) {
    if (relays.empty()) return nullptr;
    Json result = Json::object();
    for (const auto& relay : relays) result[relay.url] = relay.access.to_json_value();
    return result;
}

MethodResult sign_event(const nostr::SecretKey& key, const std::string& own_pubkey, const Json* params) {
    if (params == nullptr || !params->is_object()) {
        return fail(invalid_params("signEvent takes the unsigned event as an object"));
    }
    // A copy, because the params belong to the request and members may be added below.
    Json event = *params;
    // Both are replaced by signing; a caller in the NIP-07 style may leave
    // them out.
    if (!event.contains("pubkey")) event["pubkey"] = own_pubkey;
    // 64 zeros stand in for the 32-byte id in hex, so that the event has the member when it is
    // parsed.
    if (!event.contains("id")) event["id"] = std::string(64, '0');
    auto unsigned_event = nostr::unsigned_event_from_json(event);
    if (!unsigned_event) return fail(invalid_params(unsigned_event.error()));
    auto signed_event = nostr::sign_event(*unsigned_event, key);
    if (!signed_event) {
        // The event was readable by now, so this is reported as the signer's failure and not as
        // invalid params.
        return fail(signer_failure("cannot sign: " + signed_event.error()));
    }
    return nostr::to_json(*signed_event);
}

// The invoice of a payInvoice request: an error for params of the wrong
// shape, nothing for an invoice that does not read (ErrorMalformedInvoice).
Result<std::optional<bolt11::Invoice>, RpcError> invoice_of(const Json* params) {
    if (params == nullptr || !params->is_object()) {
        return fail(invalid_params("payInvoice takes {\"" + std::string(invoice_member) + "\": text}"));
    }
    const auto invoice = params->find(invoice_member);
    if (invoice == params->end() || !invoice->is_string()) {
        return fail(invalid_params("member \"" + std::string(invoice_member) + "\" must be a string"));
    }
    auto parsed = bolt11::parse_invoice(invoice->get_ref<const std::string&>());
    // The empty optional is a successful Result: callers test the Result first, then the optional
    // inside it.
    if (!parsed) return std::optional<bolt11::Invoice>{};
    return std::optional<bolt11::Invoice>(std::move(*parsed));
}

// Built once and copied into each answer that needs it.
const Json malformed_invoice = PayInvoiceResponse{PayInvoiceResponse::ErrorMalformedInvoice{}}.to_json_value();
const Json other_network =
    PayInvoiceResponse{PayInvoiceResponse::ErrorPaymentFailed{other_network_text}}.to_json_value();

MethodResult pay_invoice(WalletMode wallet, const Json* params) {
    auto invoice = invoice_of(params);
    if (!invoice) return fail(std::move(invoice.error()));
    if (!*invoice) return malformed_invoice;
    if (!(*invoice)->is_for_main_network()) return other_network;
    // Checked after the invoice, so a malformed or test network invoice gets its own error even
    // when no wallet is configured.
    if (wallet == WalletMode::none)
        return PayInvoiceResponse{PayInvoiceResponse::ErrorPaymentFailed{no_wallet_text}}.to_json_value();
    std::array<std::uint8_t, 32> preimage{};
    // RAND_bytes returns 1 only on success; without this check a failure could report the
    // zero-filled array as the preimage.
    if (RAND_bytes(preimage.data(), static_cast<int>(preimage.size())) != 1) {
        return fail(signer_failure("no random bytes for the simulated payment"));
    }
    // The preimage is plain random bytes with no tie to the invoice's payment hash, so it proves
    // no payment.
    return PayInvoiceResponse{PayInvoiceResponse::Success{nostr::to_hex(preimage)}}.to_json_value();
}

// Applies the policy's refusals before the method itself runs: the answer is
// the error's code, with its name as the message.
MethodHandler with_policy(std::string_view method, const SignerPolicy& policy, MethodHandler handler) {
    // The refusing handler ignores its params, so even a badly formed call to a refused method
    // gets the refusal.
    auto refusing = [](Nip70ServerError error) -> MethodHandler {
        return [error](const Json*) -> MethodResult {
            return fail(RpcError{nip70::error_code(error), std::string(to_string(error))});
        };
    };
    // A method named in both sets is answered as rejected, since this test comes first.
    if (policy.rejected_methods.contains(method)) return refusing(Nip70ServerError::Rejected);
    if (policy.failing_methods.contains(method)) return refusing(Nip70ServerError::InternalError);
    return handler;
}

// Both arguments must outlive the wait: the handler in the table shares ownership of `payments`,
// and the caller keeps the request that `params` points into.
net::awaitable<MethodResult> pay_through_wallet(WalletPayments& payments, const Json* params) {
    auto invoice = invoice_of(params);
    if (!invoice) co_return fail(std::move(invoice.error()));
    if (!*invoice) co_return malformed_invoice;
    if (!(*invoice)->is_for_main_network()) co_return other_network;
    // The first * opens the Result and the second the optional; both were checked above.
    co_return (co_await payments.pay(std::move(**invoice))).to_json_value();
}

}  // namespace

// `key` must not be null: it is dereferenced at once. The public key is derived here, before `key`
// is moved into the signEvent handler, and then reused for each call.
MethodTable make_signer_methods(std::shared_ptr<const nostr::SecretKey> key, SignerPolicy policy,
                                std::shared_ptr<WalletPayments> payments) {
    const std::string pubkey = nostr::public_key(*key).to_hex();
    MethodTable table;
    auto add = [&](std::string_view method, MethodHandler handler) {
        table.add(std::string(method), with_policy(method, policy, std::move(handler)));
    };
    add(nip70::method::get_public_key, [pubkey](const Json*) -> MethodResult { return Json(pubkey); });
    add(nip70::method::sign_event,
        [key = std::move(key), pubkey](const Json* params) { return sign_event(*key, pubkey, params); });
    add(nip70::method::get_relays,
        [relays = relays_result(policy.relays)](const Json*) -> MethodResult { return relays; });
    // with_policy wraps only handlers that do not wait, so a refused payInvoice has to take the
    // other branch even when a wallet is present.
    const bool refused = policy.rejected_methods.contains(nip70::method::pay_invoice) ||
                         policy.failing_methods.contains(nip70::method::pay_invoice);
    if (payments && !refused) {
        // policy.wallet is not consulted on this path; the given wallet decides the outcome.
        table.add(std::string(nip70::method::pay_invoice),
                  AsyncMethodHandler([payments = std::move(payments)](const Json* params) {
                      return pay_through_wallet(*payments, params);
                  }));
    } else {
        // Reached without a wallet or when refused; in the second case `add` registers the refusal
        // in place of this handler.
        add(nip70::method::pay_invoice,
            [wallet = policy.wallet](const Json* params) { return pay_invoice(wallet, params); });
    }
    return table;
}

}  // namespace bantrel::signer
