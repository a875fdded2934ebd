// The signer's socket protocol beyond JSON-RPC itself, shared by our client
// and our signer: where the signer listens, its method names, its own error
// codes, and the records that payment requests and the payment and relay
// answers carry.
#pragma once

#include <nip70/json_rpc.hpp>

#include <bantrel/bolt11.hpp>
#include <bantrel/result.hpp>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace bantrel::nip70 {

inline constexpr std::string_view default_socket_path = "/tmp/nip-70.sock";

namespace method {
inline constexpr std::string_view get_public_key = "getPublicKey";
inline constexpr std::string_view sign_event = "signEvent";
inline constexpr std::string_view pay_invoice = "payInvoice";
inline constexpr std::string_view get_relays = "getRelays";
inline constexpr std::array<std::string_view, 4> all = {get_public_key, sign_event, pay_invoice, get_relays};
}  // namespace method

// A failure the signer declares with an error code of its own: the user (or
// the signer's policy) refused, or the signer failed while doing the work.
// Every other error code is one of JSON-RPC's own (JsonRpcErrorCode).
enum class Nip70ServerError { Rejected = 1, InternalError = 2 };

constexpr std::int32_t error_code(Nip70ServerError error) { return static_cast<std::int32_t>(error); }
// "Rejected", "InternalError": also the message the signer sends with the code.
std::string_view to_string(Nip70ServerError error);
std::ostream& operator<<(std::ostream& out, Nip70ServerError error);

// A request to pay a Lightning invoice. JSON form: {"invoice": "<BOLT11 text>"}.
struct PayInvoiceRequest {
    static constexpr std::string_view invoice_member = "invoice";

    bolt11::Invoice invoice;

    Json to_json_value() const;
    // Reads the JSON form; the invoice must pass every BOLT11 check. On failure
    // the message says what is wrong (for a bad invoice, the invoice reader's
    // own message).
    static Result<PayInvoiceRequest, std::string> from_json_value(const Json& value);
    // The same from JSON text; a text that is no JSON, or names "invoice"
    // twice, fails with the JSON reader's message.
    static Result<PayInvoiceRequest, std::string> deserialize_from_string(std::string_view text);
};

// How an ErrorPaymentFailed text begins when money may have moved: the
// payment went out and no trustworthy answer came, or nothing can be told of
// an earlier payment of the invoice.
inline constexpr std::string_view payment_status_unknown = "payment status unknown";
// How it begins when the invoice is proven not paid (the wallet attempted
// nothing, or reports the payment failed): only then may a payment of unknown
// outcome be taken as not made. Any other failure text is a refusal of this
// call that tells nothing of an earlier one.
inline constexpr std::string_view payment_not_paid = "not paid";

// The signer's account of a payment; every variant is a completed call.
struct PayInvoiceResponse {
    struct Success {
        std::string text;
        friend bool operator==(const Success&, const Success&) = default;
    };
    struct ErrorPaymentFailed {
        std::string text;
        friend bool operator==(const ErrorPaymentFailed&, const ErrorPaymentFailed&) = default;
    };
    struct ErrorMalformedInvoice {
        friend bool operator==(ErrorMalformedInvoice, ErrorMalformedInvoice) = default;
    };
    std::variant<Success, ErrorPaymentFailed, ErrorMalformedInvoice> value;

    // {"Success": text}, {"ErrorPaymentFailed": text} or "ErrorMalformedInvoice".
    Json to_json_value() const;
    // Those forms, and also {"ErrorMalformedInvoice": null}.
    static Result<PayInvoiceResponse, std::string> from_json_value(const Json& value);

    friend bool operator==(const PayInvoiceResponse&, const PayInvoiceResponse&) = default;
};

std::ostream& operator<<(std::ostream& out, const PayInvoiceResponse& response);

// What the signer's relay list says of one relay: {"read": bool, "write": bool}.
struct RelayPolicy {
    bool read = false;
    bool write = false;

    Json to_json_value() const;
    static Result<RelayPolicy, std::string> from_json_value(const Json& value);

    friend bool operator==(RelayPolicy, RelayPolicy) = default;
};

}  // namespace bantrel::nip70
