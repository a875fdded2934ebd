/*
 * Checks how the data of a JSON-RPC answer becomes a typed result for the method that was asked.
 * Each case runs its member text through read_response and then through
 * from_json_rpc_response_data, and the outcome is a typed response, a signer error or a JSON-RPC
 * error record. Helpers with short names build those expected outcomes. Separate tests cover the
 * payment answer's JSON forms and the text shown for client errors.
 */
#include <nip70/client.hpp>

#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace bantrel::nip70 {
namespace {

using test::generator_x;
using test::not_on_curve;

// A signed event from a fixed key, and its JSON form as a signer sends it.
// Signed once: every signature draws fresh randomness.
const nostr::NostrEvent& signed_sample() {
    // A function-local static is built on first use and shared from then on. The helpers below
    // copy it before changing anything, so the cases do not affect one another.
    static const nostr::NostrEvent event = [] {
        auto key = nostr::SecretKey::from_hex("6b973e7ec6eda20c41ac26d75d4245117c89a10650b9f20f18b09fced3c50637");
        return *nostr::sign_event(test::sample_unsigned_event(), *key);
    }();
    return event;
}

// Gives the expected event the full list of member names as its order, the state that reading
// leaves behind when the text has the members in that standard order.
nostr::NostrEvent as_read(nostr::NostrEvent event) {
    event.member_order.assign(std::begin(nostr::event_member_names), std::end(nostr::event_member_names));
    return event;
}

std::string event_text(const nostr::NostrEvent& event) { return nostr::to_json(event).dump(); }

// The signature has the right length and hex digits but does not belong to the event. Reading is
// expected to keep it as it is.
nostr::NostrEvent with_bad_signature() {
    auto event = signed_sample();
    event.sig = std::string(128, '1');
    return event;
}

// The id and signature keep their old values. Since a wrong signature alone is accepted, a refusal
// of this event is due to the public key.
nostr::NostrEvent with_pubkey(std::string pubkey) {
    auto event = signed_sample();
    event.pubkey = std::move(pubkey);
    return event;
}

struct ConversionCase {
    std::string name;
    std::string method;
    std::string member;  // the "result" or "error" member of the answer
    Nip70Conversion expected;
};
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

// Going through read_response gives the conversion data in the same shape a real answer would
// have. A row whose text cannot be read throws, which GoogleTest reports as a failure instead of
// letting it pass for a conversion result.
JsonRpcResponseData data_of(const std::string& member) {
    auto response = read_response(R"({"jsonrpc":"2.0","id":null,)" + member + "}");
    if (!response) throw std::runtime_error(response.error());
    return response->data;
}

Nip70Conversion key(const std::string& hex) {
    return Nip70Response{Nip70Response::PublicKey{*XOnlyPublicKey::from_hex(hex)}};
}
Nip70Conversion signed_event(nostr::NostrEvent event) {
    return Nip70Response{Nip70Response::SignedEvent{as_read(std::move(event))}};
}
Nip70Conversion payment(PayInvoiceResponse response) {
    return Nip70Response{Nip70Response::PayInvoice{std::move(response)}};
}
// Assigning the optional keeps two answers apart: a null result leaves relays without a map, while
// {} gives a map with no entries.
Nip70Conversion relays(const std::optional<RelayMap>& map) {
    Nip70Conversion answer{std::in_place_type<Nip70Response>, Nip70Response{Nip70Response::Relays{}}};
    std::get<Nip70Response::Relays>(std::get<Nip70Response>(answer).value).relays = map;
    return answer;
}
Nip70Conversion record(std::int32_t code, std::string message, std::optional<Json> data = std::nullopt) {
    return JsonRpcError{JsonRpcErrorCode(code), std::move(message), std::move(data)};
}
// Expected whenever a result does not have the shape its method calls for. The record is made by
// the conversion; no such error stands in the answer.
const Nip70Conversion unfit = record(-32603, "Internal error");

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, ReadsTheAnswerByMethod) {
    const auto& c = GetParam();
    // The params stay empty even for signEvent and payInvoice, because the conversion is chosen by
    // the method name.
    JsonRpcRequest request{{}, c.method, std::nullopt, JsonRpcId::null()};
    auto converted = Nip70Response::from_json_rpc_response_data(request, data_of(c.member));
    EXPECT_TRUE(converted == c.expected) << "got variant " << converted.index();
}

std::vector<ConversionCase> conversion_cases() {
    // Key hex may be in either case but must be complete and name a point on the curve. A payment
    // answer is an object with exactly one known member; the bare string form is accepted for
    // ErrorMalformedInvoice, which carries no text, and refused for Success. A relay policy needs
    // both booleans and ignores extra members. Error codes are looked at before the method, so an
    // unknown method with code 1 is still Rejected, while with a result it becomes -32601.
    std::vector<ConversionCase> cases = {
        {"KeyLowerHex", "getPublicKey", R"("result":")" + generator_x + "\"", key(generator_x)},
        {"KeyUpperHex", "getPublicKey",
         R"("result":")" + std::string("79BE667EF9DCBBAC55A06295CE870B07029BFCDB2DCE28D959F2815B16F81798") + "\"",
         key(generator_x)},
        {"KeyNumber", "getPublicKey", R"("result":5)", unfit},
        {"KeyShort", "getPublicKey", R"("result":")" + generator_x.substr(1) + "\"", unfit},
        {"KeyNotOnCurve", "getPublicKey", R"("result":")" + not_on_curve + "\"", unfit},
        {"KeyNull", "getPublicKey", R"("result":null)", unfit},
        {"SignedEvent", "signEvent", R"("result":)" + event_text(signed_sample()), signed_event(signed_sample())},
        {"SignedEventBadSignatureKept", "signEvent", R"("result":)" + event_text(with_bad_signature()),
         signed_event(with_bad_signature())},
        {"SignedEventWithoutSig", "signEvent", R"("result":)" + nostr::to_json(test::sample_unsigned_event()).dump(),
         unfit},
        {"SignedEventKeyNotOnCurve", "signEvent", R"("result":)" + event_text(with_pubkey(not_on_curve)), unfit},
        {"SignedEventNotObject", "signEvent", R"("result":"x")", unfit},
        {"PaySuccess", "payInvoice", R"("result":{"Success":"preimage"})",
         payment({PayInvoiceResponse::Success{"preimage"}})},
        {"PayFailed", "payInvoice", R"("result":{"ErrorPaymentFailed":"no route"})",
         payment({PayInvoiceResponse::ErrorPaymentFailed{"no route"}})},
        {"PayMalformedBare", "payInvoice", R"("result":"ErrorMalformedInvoice")",
         payment({PayInvoiceResponse::ErrorMalformedInvoice{}})},
        {"PayMalformedObject", "payInvoice", R"("result":{"ErrorMalformedInvoice":null})",
         payment({PayInvoiceResponse::ErrorMalformedInvoice{}})},
        {"PayBareSuccess", "payInvoice", R"("result":"Success")", unfit},
        {"PayTwoMembers", "payInvoice", R"("result":{"Success":"a","ErrorPaymentFailed":"b"})", unfit},
        {"PayUnknownName", "payInvoice", R"("result":{"Paid":"a"})", unfit},
        {"PaySuccessNotText", "payInvoice", R"("result":{"Success":5})", unfit},
        {"PayMalformedWithText", "payInvoice", R"("result":{"ErrorMalformedInvoice":"x"})", unfit},
        {"PayEmptyObject", "payInvoice", R"("result":{})", unfit},
        {"RelaysNull", "getRelays", R"("result":null)", relays(std::nullopt)},
        {"RelaysEmpty", "getRelays", R"("result":{})", relays(RelayMap{})},
        {"RelaysMap", "getRelays",
         R"("result":{"wss://a":{"read":true,"write":false},"wss://b":{"write":true,"read":false,"x":1}})",
         relays(RelayMap{{"wss://a", {true, false}}, {"wss://b", {false, true}}})},
        {"RelaysRepeatedUrlKeepsLater", "getRelays",
         R"("result":{"wss://a":{"read":true,"write":true},"wss://a":{"read":false,"write":false}})",
         relays(RelayMap{{"wss://a", {false, false}}})},
        {"RelaysPolicyWithoutWrite", "getRelays", R"("result":{"wss://a":{"read":true}})", unfit},
        {"RelaysReadNotBoolean", "getRelays", R"("result":{"wss://a":{"read":"yes","write":true}})", unfit},
        {"RelaysArray", "getRelays", R"("result":[])", unfit},
        {"UnknownMethod", "signSomething", R"("result":null)", record(-32601, "Method not found")},
        {"UnknownMethodRejected", "signSomething", R"("error":{"code":1,"message":"no"})", Nip70ServerError::Rejected},
    };
    // A signer's own error code is read the same whatever the method.
    for (std::string method : {"getPublicKey", "signEvent", "payInvoice", "getRelays"}) {
        // Codes 1 and 2 turn into plain enum values, so the message and any data, such as [1] in
        // the Code2 rows, are dropped.
        cases.push_back(
            {"Code1" + method, method, R"("error":{"code":1,"message":"Rejected"})", Nip70ServerError::Rejected});
        cases.push_back({"Code2" + method, method, R"("error":{"code":2,"message":"x","data":[1]})",
                         Nip70ServerError::InternalError});
        // The signer's own wording "nope" must survive; it is not replaced by the standard text
        // for -32601.
        cases.push_back(
            {"MethodNotFound" + method, method, R"("error":{"code":-32601,"message":"nope"})", record(-32601, "nope")});
        // A code without a special meaning keeps its number, message and data, so the caller can
        // still see what the signer said.
        cases.push_back({"OtherCode" + method, method, R"("error":{"code":7,"message":"m","data":{"k":1}})",
                         record(7, "m", Json::parse(R"({"k":1})"))});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Answers, Conversion, ::testing::ValuesIn(conversion_cases()),
                         [](const auto& info) { return info.param.name; });

// Every successful payment answer is read here; reading the single member
// once pointed into a temporary (caught by AddressSanitizer).
TEST(PayInvoiceResponse, ReadsEachFormAndWritesItBack) {
    // The last two rows are different texts for the same value, so the text itself need not
    // survive a round trip, only the value.
    const std::pair<const char*, PayInvoiceResponse> forms[] = {
        {R"({"Success":"x"})", {PayInvoiceResponse::Success{"x"}}},
        {R"({"ErrorPaymentFailed":"no route"})", {PayInvoiceResponse::ErrorPaymentFailed{"no route"}}},
        {R"("ErrorMalformedInvoice")", {PayInvoiceResponse::ErrorMalformedInvoice{}}},
        {R"({"ErrorMalformedInvoice":null})", {PayInvoiceResponse::ErrorMalformedInvoice{}}},
    };
    for (const auto& [text, expected] : forms) {
        // The parsed Json is a temporary that ends with this statement, so the value read from it
        // must own its strings.
        auto read = PayInvoiceResponse::from_json_value(Json::parse(text));
        ASSERT_TRUE(read) << text << ": " << read.error();
        EXPECT_EQ(*read, expected) << text;
        // value() throws if the written form cannot be read again, which fails the test as well.
        EXPECT_EQ(PayInvoiceResponse::from_json_value(read->to_json_value()).value(), expected) << text;
    }
    // The unknown member is named in the message, so a mismatch can be traced to the signer's
    // answer.
    auto unknown = PayInvoiceResponse::from_json_value(Json::parse(R"({"Paid":"x"})"));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "unexpected payment answer member `Paid`");
}

// The outer word tells the layer and the part in parentheses the exact error; ProtocolError has no
// detail and stands alone. These texts are what the failure output of the client tests shows.
TEST(Diagnostics, NameTheVariants) {
    using E = Nip70ClientError;
    const std::pair<Nip70ClientError, std::string> table[] = {
        {E{UdsClientError::ServerNotRunning}, "UdsClientError(ServerNotRunning)"},
        {E{UdsClientError::UdsSocketError}, "UdsClientError(UdsSocketError)"},
        {E{UdsClientError::MalformedResponse}, "UdsClientError(MalformedResponse)"},
        {E{E::ProtocolError{}}, "ProtocolError"},
        {E{Nip70ServerError::Rejected}, "ServerError(Rejected)"},
        {E{Nip70ServerError::InternalError}, "ServerError(InternalError)"},
    };
    for (const auto& [error, text] : table) EXPECT_EQ(to_string(error), text);
}

}  // namespace
}  // namespace bantrel::nip70
