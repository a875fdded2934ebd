/*
 * Carries out the typed client calls by mapping them to JSON-RPC and mapping the answers back.
 * Each public call wraps its argument in a Nip70Request and hands it to Nip70Client::send_request,
 * which builds the JSON-RPC record, awaits the transport and converts the answer with
 * from_json_rpc_response_data. The conversion needs the request as well as the answer, because the
 * method name decides how a result is read. expect_variant then unwraps the one answer kind that
 * fits the call. Transport errors and the two declared server errors reach the caller as such, and
 * other mismatches become ProtocolError.
 */
#include <nip70/client.hpp>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace bantrel::nip70 {

namespace {

// Ends the process for a broken internal assumption, where no Result could be returned. The
// noreturn mark tells the compiler that code after a call is not reached.
[[noreturn]] void stop(const char* message) {
    std::fputs(message, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// Joins several lambdas into one callable for std::visit. The using line brings every operator()
// into one overload set; without it the call would be ambiguous between the bases. An alternative
// that no lambda accepts is a compile error.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Takes the base types from the lambdas in the braces, as their types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// value is taken by value so that its object can be moved out. The type check comes first because
// get_ref throws when the value is not an object.
JsonRpcStructuredValue object_params(Json value, const char* stop_message) {
    if (!value.is_object()) stop(stop_message);
    return {std::move(value.get_ref<Json::object_t&>())};
}

// These names are compared exactly, including case, with the names in a payment answer.
constexpr std::string_view success_name = "Success";
constexpr std::string_view payment_failed_name = "ErrorPaymentFailed";
constexpr std::string_view malformed_invoice_name = "ErrorMalformedInvoice";

// Results that do not fit the method become this record; the client turns it
// into ProtocolError.
JsonRpcError internal_error() { return {JsonRpcErrorCode::internal_error(), "Internal error", std::nullopt}; }
// Made locally when the request names a method that read_result has no branch for; the client
// reports it as ProtocolError too.
JsonRpcError method_not_found() { return {JsonRpcErrorCode::method_not_found(), "Method not found", std::nullopt}; }

// Expects a method that is_known_method accepts, since whatever is not matched by name is read as
// getRelays. The error strings explain a failure here, but from_json_rpc_response_data replaces
// them with internal_error().
Result<Nip70Response, std::string> read_result(const std::string& method, const Json& result) {
    if (method == "getPublicKey") {
        if (!result.is_string()) return fail(std::string("public key must be a string"));
        auto key = XOnlyPublicKey::from_hex(result.get_ref<const std::string&>());
        if (!key) return fail(std::move(key.error()));
        return Nip70Response{Nip70Response::PublicKey{*key}};
    }
    if (method == "signEvent") {
        auto event = nostr::event_from_json(result);
        if (!event) return fail(std::move(event.error()));
        // The key inside the event must be a point on the curve, like the
        // one getPublicKey returns.
        if (auto key = XOnlyPublicKey::from_hex(event->pubkey); !key) return fail(std::move(key.error()));
        return Nip70Response{Nip70Response::SignedEvent{std::move(*event)}};
    }
    if (method == "payInvoice") {
        auto payment = PayInvoiceResponse::from_json_value(result);
        if (!payment) return fail(std::move(payment.error()));
        return Nip70Response{Nip70Response::PayInvoice{std::move(*payment)}};
    }
    // getRelays
    if (result.is_null()) return Nip70Response{Nip70Response::Relays{std::nullopt}};
    // Null was answered above with an empty optional, which stays distinct from {}: an empty
    // object gives a map without entries.
    if (!result.is_object()) return fail(std::string("relays must be an object or null"));
    RelayMap relays;
    for (const auto& [url, value] : result.items()) {
        auto policy = RelayPolicy::from_json_value(value);
        // One bad policy fails the whole answer; no partial map is returned.
        if (!policy) return fail(std::move(policy.error()));
        relays.insert_or_assign(url, *policy);
    }
    return Nip70Response{Nip70Response::Relays{std::move(relays)}};
}

// Must agree with the branches of read_result and the names sent by to_json_rpc_request. A name
// added here without its own branch would be read as a relay map.
bool is_known_method(const std::string& method) {
    return method == "getPublicKey" || method == "signEvent" || method == "payInvoice" || method == "getRelays";
}

}  // namespace

// ---- PayInvoiceRequest ----

Json PayInvoiceRequest::to_json_value() const {
    Json object = Json::object();
    object["invoice"] = invoice.text;
    return object;
}

Result<PayInvoiceRequest, std::string> PayInvoiceRequest::from_json_value(const Json& value) {
    if (!value.is_object()) return fail(std::string("invalid type: expected an object with field `invoice`"));
    auto text = value.find("invoice");
    if (text == value.end()) return fail(std::string("missing field `invoice`"));
    if (!text->is_string()) return fail(std::string("invalid type for `invoice`: expected a string"));
    // The text must parse as an invoice, so a request read from JSON never holds an unparsed
    // string.
    auto invoice = bolt11::parse_invoice(text->get_ref<const std::string&>());
    if (!invoice) return fail(std::move(invoice.error()));
    return PayInvoiceRequest{std::move(*invoice)};
}

Result<PayInvoiceRequest, std::string> PayInvoiceRequest::deserialize_from_string(std::string_view text) {
    // The parsed value would keep only the last of a repeated "invoice"; note
    // the repeat while parsing instead.
    std::set<std::string> top_level_names;
    bool repeated = false;
    // Key events at depth 1 are the names of the outermost object, and insert reports false in
    // second for a name seen before. Any repeated name counts, not just invoice, while
    // {"a":{"b":1,"b":2}} passes this check because b sits deeper. Returning true keeps each
    // element in the parsed value; false would discard it.
    auto note_names = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1 &&
            !top_level_names.insert(parsed.get<std::string>()).second)
            repeated = true;
        return true;
    };
    Json value;
    try {
        // parse throws on malformed text, and the catch turns that into an ordinary failure, so
        // syntax errors are reported ahead of repeats.
        value = Json::parse(text, note_names);
    } catch (const Json::exception& e) {
        return fail(std::string(e.what()));
    }
    if (repeated && value.is_object()) return fail(std::string("duplicate field in payment request"));
    return from_json_value(value);
}

// ---- PayInvoiceResponse and RelayPolicy ----

Result<PayInvoiceResponse, std::string> PayInvoiceResponse::from_json_value(const Json& value) {
    // The malformed-invoice outcome carries no text, so it may come as a bare string and not just
    // as an object member.
    if (value.is_string() && value.get_ref<const std::string&>() == malformed_invoice_name)
        return PayInvoiceResponse{ErrorMalformedInvoice{}};
    if (!value.is_object() || value.size() != 1)
        return fail(std::string("payment answer must be an object with one member or \"ErrorMalformedInvoice\""));
    const auto& [name, held] = *value.items().begin();
    if (name == success_name && held.is_string()) return PayInvoiceResponse{Success{held.get<std::string>()}};
    if (name == payment_failed_name && held.is_string())
        return PayInvoiceResponse{ErrorPaymentFailed{held.get<std::string>()}};
    if (name == malformed_invoice_name && held.is_null()) return PayInvoiceResponse{ErrorMalformedInvoice{}};
    return fail("unexpected payment answer member `" + name + "`");
}

Result<RelayPolicy, std::string> RelayPolicy::from_json_value(const Json& value) {
    if (!value.is_object()) return fail(std::string("relay policy must be an object"));
    auto read = value.find("read");
    auto write = value.find("write");
    // Both flags are required: a missing one is an error, not false, and a number such as 1 is not
    // taken as a boolean.
    if (read == value.end() || !read->is_boolean()) return fail(std::string("relay policy needs a boolean `read`"));
    if (write == value.end() || !write->is_boolean()) return fail(std::string("relay policy needs a boolean `write`"));
    return RelayPolicy{read->get<bool>(), write->get<bool>()};
}

// ---- requests and answers ----

JsonRpcRequest Nip70Request::to_json_rpc_request(JsonRpcId id) const {
    // Exactly one lambda runs, so moving id in each of them moves it once. The two methods without
    // arguments pass nullopt, which write_request turns into a missing params member.
    return std::visit(
        Overloaded{
            [&](const GetPublicKey&) { return JsonRpcRequest{{}, "getPublicKey", std::nullopt, std::move(id)}; },
            [&](const SignEvent& sign) {
                // The event must convert to a JSON object; anything else ends the process through
                // stop.
                return JsonRpcRequest{{}, "signEvent", object_params(nostr::to_json(sign.event), "Failed to convert event to object"),
                                      std::move(id)};
            },
            [&](const PayInvoice& pay) {
                return JsonRpcRequest{{}, "payInvoice",
                                      object_params(pay.request.to_json_value(), "Failed to convert request to object"),
                                      std::move(id)};
            },
            [&](const GetRelays&) { return JsonRpcRequest{{}, "getRelays", std::nullopt, std::move(id)}; },
        },
        value);
}

Nip70Conversion Nip70Response::from_json_rpc_response_data(const JsonRpcRequest& request,
                                                           const JsonRpcResponseData& data) {
    // Errors are handled before the method is looked at, so a server error is kept even for an
    // unknown method. This also guarantees that the std::get further down finds a Success.
    if (const auto* failure = std::get_if<JsonRpcResponseData::Error>(&data.value)) {
        // The enumerator values are the codes on the wire. A code that matches neither is passed
        // on as the full JsonRpcError record.
        switch (failure->error.code.code()) {
            case static_cast<std::int32_t>(Nip70ServerError::Rejected): return Nip70ServerError::Rejected;
            case static_cast<std::int32_t>(Nip70ServerError::InternalError): return Nip70ServerError::InternalError;
            default: return failure->error;
        }
    }
    // This guard has to precede read_result, whose last branch takes every name left over.
    if (!is_known_method(request.method)) return method_not_found();
    auto read = read_result(request.method, std::get<JsonRpcResponseData::Success>(data.value).result);
    if (!read) return internal_error();
    return std::move(*read);
}

// ---- diagnostics ----

std::string_view to_string(Nip70ServerError error) {
    switch (error) {
        case Nip70ServerError::Rejected: return "Rejected";
        case Nip70ServerError::InternalError: return "InternalError";
    }
    // Reached for a value outside the enumerators, such as one made by a cast.
    return "Nip70ServerError?";
}

// The prefix names the layer that failed, so a refusal by the server prints as
// ServerError(Rejected).
std::string to_string(const Nip70ClientError& error) {
    return std::visit(Overloaded{
                          [](UdsClientError e) { return "UdsClientError(" + std::string(to_string(e)) + ")"; },
                          [](Nip70ClientError::ProtocolError) { return std::string("ProtocolError"); },
                          [](Nip70ServerError e) { return "ServerError(" + std::string(to_string(e)) + ")"; },
                      },
                      error.value);
}

std::ostream& operator<<(std::ostream& out, Nip70ServerError error) { return out << to_string(error); }
std::ostream& operator<<(std::ostream& out, const Nip70ClientError& error) { return out << to_string(error); }

// Held text is printed as a JSON string, so quotes and control characters in it appear escaped.
std::ostream& operator<<(std::ostream& out, const PayInvoiceResponse& response) {
    return std::visit(Overloaded{
                          [&](const PayInvoiceResponse::Success& s) -> std::ostream& {
                              return out << "Success(" << Json(s.text).dump() << ")";
                          },
                          [&](const PayInvoiceResponse::ErrorPaymentFailed& f) -> std::ostream& {
                              return out << "ErrorPaymentFailed(" << Json(f.text).dump() << ")";
                          },
                          [&](PayInvoiceResponse::ErrorMalformedInvoice) -> std::ostream& {
                              return out << "ErrorMalformedInvoice";
                          },
                      },
                      response.value);
}

// ---- Nip70Client ----

asio::awaitable<Result<Nip70Response, Nip70ClientError>> Nip70Client::send_request(Nip70Request request) const {
    // Every request goes out with a null id. The record stays a named local because its method is
    // needed again after the await.
    JsonRpcRequest json_rpc = request.to_json_rpc_request(JsonRpcId::null());
    auto response = co_await transport_.send_request(json_rpc);
    if (!response) co_return fail(Nip70ClientError{response.error()});
    auto converted = Nip70Response::from_json_rpc_response_data(json_rpc, response->data);
    if (auto* answer = std::get_if<Nip70Response>(&converted)) co_return std::move(*answer);
    if (auto* declared = std::get_if<Nip70ServerError>(&converted)) co_return fail(Nip70ClientError{*declared});
    // What is left is a JsonRpcError: another server code, an unknown method or a result that did
    // not fit. Its code and message are not passed on to the caller.
    co_return fail(Nip70ClientError{Nip70ClientError::ProtocolError{}});
}

namespace {

// The content of the answer variant `V`, or ProtocolError for any other one.
template <class V, class T, class Take>
Result<T, Nip70ClientError> expect_variant(Result<Nip70Response, Nip70ClientError> answer, Take take) {
    // An earlier failure passes through unchanged, so ProtocolError is added just for an answer of
    // the wrong kind.
    if (!answer) return fail(std::move(answer.error()));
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

// event is taken by value and moved along, so the coroutine does not depend on the caller's object
// across the await.
asio::awaitable<Result<NostrEvent, Nip70ClientError>> Nip70Client::sign_event(UnsignedNostrEvent event) const {
    Nip70Request request{Nip70Request::SignEvent{std::move(event)}};
    auto answer = co_await send_request(std::move(request));
    co_return expect_variant<Nip70Response::SignedEvent, NostrEvent>(std::move(answer),
                                                                     [](auto&& v) { return std::move(v.event); });
}

asio::awaitable<Result<PayInvoiceResponse, Nip70ClientError>> Nip70Client::pay_invoice(
    PayInvoiceRequest payment) const {
    Nip70Request request{Nip70Request::PayInvoice{std::move(payment)}};
    auto answer = co_await send_request(std::move(request));
    // A failed payment or a malformed invoice is still a successful Result here. Callers must look
    // inside the PayInvoiceResponse to learn whether the payment went through.
    co_return expect_variant<Nip70Response::PayInvoice, PayInvoiceResponse>(
        std::move(answer), [](auto&& v) { return std::move(v.response); });
}

}  // namespace bantrel::nip70
