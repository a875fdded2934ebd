/*
 * Carries out the page's commands in two steps. A starter runs within dispatch, rejects unreadable
 * arguments at once and spawns a coroutine on the runtime's executor; the coroutine awaits the
 * signer and answers through the Replier it was given. Each return path resolves or rejects the
 * reply exactly once, and a new path must do the same.
 */
#include "bridge/commands.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/nip19.hpp>
#include <nip70/client.hpp>

#include <iostream>
#include <syncstream>

namespace bantrel::desktop {

namespace {

using nip70::Nip70Client;
using nip70::PayInvoiceRequest;
using nip70::PayInvoiceResponse;

// The replace handler writes U+FFFD for bytes that are not UTF-8, where the default one would
// throw.
std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Debug lines go to standard output, one whole line per write.
void debug_line(const std::string& line) { std::osyncstream(std::cout) << line << std::endl; }

// Text members pass through json_text, which escapes quotes and line breaks, so page text cannot
// split the debug line.
std::string debug_form(const nostr::UnsignedNostrEvent& event) {
    return "UnsignedNostrEvent { id: " + json_text(event.id) + ", pubkey: " + json_text(event.pubkey) +
           ", created_at: " + std::to_string(event.created_at) + ", kind: " + std::to_string(event.kind) +
           ", tags: " + json_text(event.tags) + ", content: " + json_text(event.content) + " }";
}

std::string debug_form(const PayInvoiceRequest& request) {
    return "PayInvoiceRequest { invoice: " + json_text(request.invoice.text) + " }";
}

// The named argument, or the reader's message when it is missing.
Result<const Json*, std::string> argument(const Invocation& invocation, std::string_view name) {
    auto it = invocation.args.find(name);
    if (it == invocation.args.end()) return fail(std::string("missing value"));
    // The pointer leads into invocation.args, so it may be used only while the invocation lives.
    return &*it;
}

// -- login ------------------------------------------------------------------

asio::awaitable<void> login(Nip70Client signer, Replier reply) {
    auto key = co_await signer.get_public_key();
    if (!key) {
        reply.reject("login: " + nip70::to_string(key.error()));
        co_return;
    }
    reply.resolve(nostr::encode_npub(*key));
}

void start_login(Nip70Client signer, Invocation invocation, Runtime& runtime) {
    // The coroutine takes its parameters by value, so its frame owns the client and the reply
    // after this function returns. Its outcome is detached; the page learns of it through the
    // reply alone.
    asio::co_spawn(runtime.executor(), login(std::move(signer), std::move(invocation.reply)), asio::detached);
}

// -- sign_event ---------------------------------------------------------------

asio::awaitable<void> sign_event(Nip70Client signer, std::string text, Replier reply) {
    debug_line("sign_event: received " + json_text(text));
    auto event = nostr::unsigned_event_from_json_text(text);
    if (!event) {
        reply.reject("sign_event: the event is not an unsigned event: " + event.error());
        co_return;
    }
    debug_line("sign_event: " + debug_form(*event));

    // The event is moved away here, so the debug line that shows it has to come first.
    auto signed_event = co_await signer.sign_event(std::move(*event));
    if (!signed_event) {
        reply.reject("sign_event: " + nip70::to_string(signed_event.error()));
        co_return;
    }
    // The answer's member order is replayed; an unknown member cannot be.
    if (nostr::has_extra_members(*signed_event)) {
        reply.reject("sign_event: the signed event carries members beyond the seven of an event");
        co_return;
    }
    // The page gets the signed event as a string of JSON text, the form in which it also passed
    // the unsigned one.
    reply.resolve(json_text(nostr::to_json(*signed_event)));
}

void start_sign_event(Nip70Client signer, Invocation invocation, Runtime& runtime) {
    auto event = argument(invocation, "event");
    // A value of the wrong type becomes the same kind of error as a missing one, and both leave
    // through the rejection below. The number 5 gives "invalid type: number, expected a string".
    if (event && !(*event)->is_string())
        event = fail("invalid type: " + std::string((*event)->type_name()) + ", expected a string");
    if (!event) {
        invocation.reply.reject(invalid_args_text("event", "sign_event", event.error()));
        return;
    }
    // The text is copied out of args while only the reply is moved, so the order in which these
    // arguments are evaluated does not matter.
    asio::co_spawn(runtime.executor(),
                   sign_event(std::move(signer), (*event)->get<std::string>(), std::move(invocation.reply)),
                   asio::detached);
}

// -- pay_invoice --------------------------------------------------------------

// Only a payment the signer reports as made resolves; a failed payment must
// not read as success to the page.
struct PaymentReply {
    // Refers to the reply in the coroutine's frame; the visitor is a temporary that ends with the
    // visit.
    Replier& reply;
    void operator()(const PayInvoiceResponse::Success&) const { reply.resolve(nullptr); }
    void operator()(const PayInvoiceResponse::ErrorPaymentFailed& failed) const {
        reply.reject("pay_invoice: ErrorPaymentFailed: " + failed.text);
    }
    void operator()(const PayInvoiceResponse::ErrorMalformedInvoice&) const {
        reply.reject("pay_invoice: ErrorMalformedInvoice");
    }
};

asio::awaitable<void> pay_invoice(Nip70Client signer, PayInvoiceRequest request, Replier reply) {
    debug_line("pay_invoice: " + debug_form(request));
    auto response = co_await signer.pay_invoice(std::move(request));
    if (!response) {
        reply.reject("pay_invoice: " + nip70::to_string(response.error()));
        co_return;
    }
    // An answer from the signer is not yet a payment; the alternative it holds decides. An
    // alternative added without an overload in PaymentReply fails to compile.
    std::visit(PaymentReply{reply}, response->value);
}

void start_pay_invoice(Nip70Client signer, Invocation invocation, Runtime& runtime) {
    auto value = argument(invocation, "payInvoiceRequest");
    // Both arms must have one type, so the error of a missing argument is wrapped in a full
    // Result, and one test below covers a missing and an unreadable request.
    Result<PayInvoiceRequest, std::string> request = value
                                                         ? PayInvoiceRequest::from_json_value(**value)
                                                         : Result<PayInvoiceRequest, std::string>(fail(value.error()));
    if (!request) {
        invocation.reply.reject(invalid_args_text("payInvoiceRequest", "pay_invoice", request.error()));
        return;
    }
    asio::co_spawn(runtime.executor(), pay_invoice(std::move(signer), std::move(*request), std::move(invocation.reply)),
                   asio::detached);
}

// A command's starter, given a signer client made for its invocation alone.
using Start = void (*)(Nip70Client, Invocation, Runtime&);

// The handler keeps its own copy of the path, so the table does not depend on the caller's string.
// The client is made when the handler is called, so invocations running at the same time share
// none.
CommandHandler with_own_signer(Start start, const std::string& signer_socket_path) {
    return [start, signer_socket_path](Invocation invocation, Runtime& runtime) {
        start(Nip70Client(signer_socket_path), std::move(invocation), runtime);
    };
}

}  // namespace

// These keys are the names that dispatch looks up. The starters and coroutines spell them again in
// their rejection texts, so a renamed command has to change in both places.
CommandTable bridge_commands(const std::string& signer_socket_path) {
    return {
        {"login", with_own_signer(start_login, signer_socket_path)},
        {"sign_event", with_own_signer(start_sign_event, signer_socket_path)},
        {"pay_invoice", with_own_signer(start_pay_invoice, signer_socket_path)},
    };
}

}  // namespace bantrel::desktop
