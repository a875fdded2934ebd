/*
 * Turns typed signer requests into JSON-RPC, sends them through the transport and turns the
 * answers into typed values or errors. A public call wraps its argument in a Nip70Request;
 * send_request converts it, awaits the exchange and has the answer read; expect_variant then takes
 * out the content the caller wants. The request is kept until the answer is there, because only
 * its method tells how a result must be read. Transport errors and signer-declared failures keep
 * their kind, and other misfits end as ProtocolError. Calls change nothing in the client.
 */
#include <nip70/client.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bantrel::nip70 {

namespace {

// Ends the process. It is used where a value built by this program has the wrong shape, not for
// anything the signer answers.
[[noreturn]] void stop(const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// Joins several lambdas into one callable for std::visit. The using declaration puts their call
// operators into one overload set, and a variant alternative that no lambda accepts does not
// compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Moves the members out of its own copy of the value. The check comes first because get_ref works
// only when an object is really held.
JsonRpcStructuredValue object_params(Json value, const char* stop_message) {
    if (!value.is_object()) stop(stop_message);
    return {std::move(value.get_ref<Json::object_t&>())};
}

// Results that do not fit the method become this record; the client turns it
// into ProtocolError.
JsonRpcError internal_error() { return {JsonRpcErrorCode::internal_error(), "Internal error", std::nullopt}; }
JsonRpcError method_not_found() { return {JsonRpcErrorCode::method_not_found(), "Method not found", std::nullopt}; }

// Expects a name that is_known_method accepts: whatever is not one of the first three is read as
// getRelays. The returned text says what did not fit, but from_json_rpc_response_data drops it.
Result<Nip70Response, std::string> read_result(const std::string& name, const Json& result) {
    if (name == method::get_public_key) {
        if (!result.is_string()) return fail(std::string("public key must be a string"));
        auto key = XOnlyPublicKey::from_hex(result.get_ref<const std::string&>());
        if (!key) return fail(std::move(key.error()));
        return Nip70Response{Nip70Response::PublicKey{*key}};
    }
    if (name == method::sign_event) {
        auto event = nostr::event_from_json(result);
        if (!event) return fail(std::move(event.error()));
        // The key inside the event must be a point on the curve, like the
        // one getPublicKey returns.
        if (auto key = XOnlyPublicKey::from_hex(event->pubkey); !key) return fail(std::move(key.error()));
        return Nip70Response{Nip70Response::SignedEvent{std::move(*event)}};
    }
    if (name == method::pay_invoice) {
        auto payment = PayInvoiceResponse::from_json_value(result);
        if (!payment) return fail(std::move(payment.error()));
        return Nip70Response{Nip70Response::PayInvoice{std::move(*payment)}};
    }
    // getRelays
    if (result.is_null()) return Nip70Response{Nip70Response::Relays{std::nullopt}};
    // Null and an empty object stay distinct: null gives no map at all, {} gives a map without
    // entries.
    if (!result.is_object()) return fail(std::string("relays must be an object or null"));
    RelayMap relays;
    for (const auto& [url, value] : result.items()) {
        auto policy = RelayPolicy::from_json_value(value);
        // One policy that does not read refuses the whole list, so a caller does not get a partial
        // one.
        if (!policy) return fail(std::move(policy.error()));
        relays.insert_or_assign(url, *policy);
    }
    return Nip70Response{Nip70Response::Relays{std::move(relays)}};
}

bool is_known_method(const std::string& name) {
    return std::find(method::all.begin(), method::all.end(), name) != method::all.end();
}

}  // namespace

// ---- requests and answers ----

JsonRpcRequest Nip70Request::to_json_rpc_request(JsonRpcId id) const {
    // Moves the id out, so it may run only once per conversion; std::visit calls just one of the
    // lambdas below.
    auto request = [&](std::string_view name, std::optional<JsonRpcStructuredValue> params) {
        return JsonRpcRequest{{}, std::string(name), std::move(params), std::move(id)};
    };
    // The members of the event or payment object become the params directly, without a name around
    // them. The two requests without arguments pass nullopt, which leaves params out of the
    // written text.
    return std::visit(Overloaded{
                          [&](const GetPublicKey&) { return request(method::get_public_key, std::nullopt); },
                          [&](const SignEvent& sign) {
                              return request(method::sign_event, object_params(nostr::to_json(sign.event),
                                                                               "Failed to convert event to object"));
                          },
                          [&](const PayInvoice& pay) {
                              return request(method::pay_invoice, object_params(pay.request.to_json_value(),
                                                                                "Failed to convert request to object"));
                          },
                          [&](const GetRelays&) { return request(method::get_relays, std::nullopt); },
                      },
                      value);
}

Nip70Conversion Nip70Response::from_json_rpc_response_data(const JsonRpcRequest& request,
                                                           const JsonRpcResponseData& data) {
    // Errors are handled before the method is looked at, so code 1 reads as Rejected whatever was
    // asked.
    if (const auto* failure = std::get_if<JsonRpcResponseData::Error>(&data.value)) {
        // Only the integer decides, and the message and data sent with codes 1 and 2 are dropped.
        // Code 2 is the signer's own InternalError, while -32603 takes the default branch and
        // passes as a record.
        switch (failure->error.code.code()) {
            case error_code(Nip70ServerError::Rejected): return Nip70ServerError::Rejected;
            case error_code(Nip70ServerError::InternalError): return Nip70ServerError::InternalError;
            default: return failure->error;
        }
    }
    if (!is_known_method(request.method)) return method_not_found();
    // std::get cannot throw here, as each path for the Error alternative has returned above.
    auto read = read_result(request.method, std::get<JsonRpcResponseData::Success>(data.value).result);
    if (!read) return internal_error();
    return std::move(*read);
}

// ---- diagnostics ----

std::string to_string(const Nip70ClientError& error) {
    return std::visit(Overloaded{
                          [](UdsClientError e) { return "UdsClientError(" + std::string(to_string(e)) + ")"; },
                          [](Nip70ClientError::ProtocolError) { return std::string("ProtocolError"); },
                          [](Nip70ServerError e) { return "ServerError(" + std::string(to_string(e)) + ")"; },
                      },
                      error.value);
}

std::ostream& operator<<(std::ostream& out, const Nip70ClientError& error) { return out << to_string(error); }

// ---- Nip70Client ----

asio::awaitable<Result<Nip70Response, Nip70ClientError>> Nip70Client::send_request(Nip70Request request) const {
    JsonRpcRequest json_rpc = request.to_json_rpc_request(JsonRpcId::null());
    // Passed as a copy and not moved, because the method is read again once the answer is there.
    auto response = co_await transport_.send_request(json_rpc);
    if (!response) co_return fail(Nip70ClientError{response.error()});
    auto converted = Nip70Response::from_json_rpc_response_data(json_rpc, response->data);
    if (auto* answer = std::get_if<Nip70Response>(&converted)) co_return std::move(*answer);
    if (auto* declared = std::get_if<Nip70ServerError>(&converted)) co_return fail(Nip70ClientError{*declared});
    // Reached for every error record: one the signer sent with a code other than 1 or 2, or one
    // made for a result that does not fit. Its code and message are not passed on.
    co_return fail(Nip70ClientError{Nip70ClientError::ProtocolError{}});
}

namespace {

// The content of the answer variant `V`, or ProtocolError for any other one.
template <class V, class T, class Take>
Result<T, Nip70ClientError> expect_variant(Result<Nip70Response, Nip70ClientError> answer, Take take) {
    if (!answer) return fail(answer.error());
    // The content is handed over as an rvalue so that take can move it out. The error below covers
    // a different alternative, which read_result does not produce for the method that was asked.
    if (auto* fitting = std::get_if<V>(&answer->value)) return take(std::move(*fitting));
    return fail(Nip70ClientError{Nip70ClientError::ProtocolError{}});
}

}  // namespace

// The requests are built as named locals before co_await: GCC 12 mishandles
// braced temporaries inside a co_await expression (destroys them twice).
asio::awaitable<Result<XOnlyPublicKey, Nip70ClientError>> Nip70Client::get_public_key() const {
    Nip70Request request{Nip70Request::GetPublicKey{}};
    auto answer = co_await send_request(std::move(request));
    co_return expect_variant<Nip70Response::PublicKey, XOnlyPublicKey>(std::move(answer),
                                                                       [](auto&& v) { return v.key; });
}

asio::awaitable<Result<NostrEvent, Nip70ClientError>> Nip70Client::sign_event(UnsignedNostrEvent event) const {
    // The event arrives by value, so the coroutine owns it while suspended and does not depend on
    // the caller's object staying alive.
    Nip70Request request{Nip70Request::SignEvent{std::move(event)}};
    auto answer = co_await send_request(std::move(request));
    co_return expect_variant<Nip70Response::SignedEvent, NostrEvent>(std::move(answer),
                                                                     [](auto&& v) { return std::move(v.event); });
}

asio::awaitable<Result<PayInvoiceResponse, Nip70ClientError>> Nip70Client::pay_invoice(
    PayInvoiceRequest payment) const {
    Nip70Request request{Nip70Request::PayInvoice{std::move(payment)}};
    auto answer = co_await send_request(std::move(request));
    // A failed payment arrives here as a value. An error instead of a value does not prove that
    // the invoice is unpaid, since reading the answer can fail after the request was written.
    co_return expect_variant<Nip70Response::PayInvoice, PayInvoiceResponse>(
        std::move(answer), [](auto&& v) { return std::move(v.response); });
}

}  // namespace bantrel::nip70
