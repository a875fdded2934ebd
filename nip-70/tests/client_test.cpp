/*
 * Runs the signer client against a scripted peer on a socket inside a temporary directory. The
 * table-driven tests push a request through send_request, fold the answer or the error into one
 * Outcome, and then compare the bytes the peer received. The later tests call the typed
 * operations, which hand back the content of an answer instead of the answer variant. The peer
 * takes the socket path when it is constructed, so a test that expects an answer constructs the
 * peer before it runs the call.
 */
#include <nip70/client.hpp>

#include "fixtures.hpp"

#include <bantrel/testing/run.hpp>
#include <bantrel/testing/scripted_peer.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <gtest/gtest.h>

namespace bantrel::nip70 {
namespace {

using test::PeerReply;
using test::run;
using test::ScriptedPeer;

// What a call through send_request ends with: the answer or the error.
using Outcome = std::variant<Nip70Response, Nip70ClientError>;

struct ClientCase {
    std::string name;
    Nip70Request request;
    std::string answer;  // bytes the listener writes back
    Outcome expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name; without it
// a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const ClientCase& c, std::ostream* out) { *out << c.name; }

Nip70Request get_public_key() { return {Nip70Request::GetPublicKey{}}; }
Nip70Request sign_event() { return {Nip70Request::SignEvent{test::sample_unsigned_event()}}; }
Nip70Request pay_invoice() { return {Nip70Request::PayInvoice{test::sample_payment()}}; }
Nip70Request get_relays() { return {Nip70Request::GetRelays{}}; }

// Both arguments are raw JSON, so a string id would need its own quotes. For example, the member
// "result":null with id 99 gives {"jsonrpc":"2.0","result":null,"id":99}.
std::string answer(const std::string& member, const std::string& id = "null") {
    return R"({"jsonrpc":"2.0",)" + member + R"(,"id":)" + id + "}";
}

Outcome error(Nip70ClientError e) { return e; }
const Outcome protocol_error = error({Nip70ClientError::ProtocolError{}});
const Outcome rejected = error({Nip70ServerError::Rejected});

class ClientMapping : public ::testing::TestWithParam<ClientCase> {
protected:
    // Must stay above socket_path: members are initialised in declaration order, and the path is
    // built from this directory.
    test::TempDir dir;
    std::string socket_path = dir.file("signer.sock");
};

TEST_P(ClientMapping, TurnsAnswersIntoResultsAndErrors) {
    const ClientCase& c = GetParam();
    ScriptedPeer peer(socket_path, PeerReply::answer(c.answer));
    auto result = run(Nip70Client(socket_path).send_request(c.request));
    // Putting both ends into one variant means that an answer where an error was expected, or the
    // reverse, simply compares unequal.
    Outcome outcome = result ? Outcome(std::move(*result)) : Outcome(result.error());
    if (const auto* e = std::get_if<Nip70ClientError>(&outcome))
        EXPECT_TRUE(outcome == c.expected) << "got " << *e;
    else
        EXPECT_TRUE(outcome == c.expected)
            << "got an answer of variant " << std::get<Nip70Response>(outcome).value.index();
    // Holds for the error cases too: exactly one request has gone out, written with a null id,
    // whatever came back.
    EXPECT_EQ(peer.requests(), std::vector{write_request(c.request.to_json_rpc_request(JsonRpcId::null()))});
}

std::vector<ClientCase> client_cases() {
    // Text that cannot be read as a response, such as no bytes or an error without a message, ends
    // as MalformedResponse. A readable response whose result does not fit the method ends as
    // ProtocolError, and so do codes -32601 and -32603. AnyIdAccepted answers a null-id request
    // with id 99 and still succeeds, so the ids are not matched.
    std::vector<ClientCase> cases = {
        {"PublicKey", get_public_key(), answer(R"("result":")" + test::generator_x + "\"") + "\n",
         Nip70Response{Nip70Response::PublicKey{*XOnlyPublicKey::from_hex(test::generator_x)}}},
        {"AnyIdAccepted", get_relays(), answer(R"("result":null)", "99"), Nip70Response{Nip70Response::Relays{}}},
        {"PublicKeyNumber", get_public_key(), answer(R"("result":5)"), protocol_error},
        {"PublicKeyNotHex", get_public_key(), answer(R"("result":"zz")"), protocol_error},
        {"PayBareSuccess", pay_invoice(), answer(R"("result":"Success")"), protocol_error},
        {"CodeMinus32601", sign_event(), answer(R"("error":{"code":-32601,"message":"Method not found"})"),
         protocol_error},
        {"CodeMinus32603", sign_event(), answer(R"("error":{"code":-32603,"message":"x"})"), protocol_error},
        {"CodeTwo", pay_invoice(), answer(R"("error":{"code":2,"message":"x"})"),
         error({Nip70ServerError::InternalError})},
        {"CodeOneWithoutMessage", get_public_key(), answer(R"("error":{"code":1})"),
         error({UdsClientError::MalformedResponse})},
        {"NoAnswer", get_public_key(), "", error({UdsClientError::MalformedResponse})},
    };
    // Code 1 has to mean Rejected for all four methods; the method name is appended to keep the
    // test names apart, as in CodeOneSignEvent.
    for (auto [name, request] : {std::pair{"GetPublicKey", get_public_key()}, std::pair{"SignEvent", sign_event()},
                                 std::pair{"PayInvoice", pay_invoice()}, std::pair{"GetRelays", get_relays()}})
        cases.push_back(
            {std::string("CodeOne") + name, request, answer(R"("error":{"code":1,"message":"Rejected"})"), rejected});
    return cases;
}

// The case name becomes the test's suffix, so it must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Answers, ClientMapping, ::testing::ValuesIn(client_cases()),
                         [](const auto& info) { return info.param.name; });

// ---- typed operations ----

class TypedOperations : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string socket_path = dir.file("signer.sock");
    // Made before any peer listens; ErrorsPassThrough relies on this same client working once a
    // peer has appeared.
    Nip70Client client{socket_path};

    // The result is raw JSON, so a text answer must bring its own quotes. Tests keep the returned
    // peer in a local variable while the call runs.
    ScriptedPeer answering(const std::string& result) {
        return ScriptedPeer(socket_path, PeerReply::answer(answer("\"result\":" + result)));
    }
};

// A payment failure reported by the signer is a value of PayInvoiceResponse, not a client error,
// so has_value must hold for all three rows.
TEST_F(TypedOperations, PayInvoiceReturnsEveryPaymentAnswer) {
    const std::pair<std::string, PayInvoiceResponse> table[] = {
        {R"("ErrorMalformedInvoice")", {PayInvoiceResponse::ErrorMalformedInvoice{}}},
        {R"({"ErrorPaymentFailed":"no route"})", {PayInvoiceResponse::ErrorPaymentFailed{"no route"}}},
        {R"({"Success":"abc"})", {PayInvoiceResponse::Success{"abc"}}},
    };
    for (const auto& [result, expected] : table) {
        // The peer of the previous round is destroyed before this one is made on the same socket
        // path.
        auto peer = answering(result);
        auto paid = run(client.pay_invoice(test::sample_payment()));
        ASSERT_TRUE(paid.has_value()) << result << ": " << paid.error();
        EXPECT_EQ(*paid, expected) << result;
    }
}

TEST_F(TypedOperations, GetPublicKeyAndSignEventGiveTheirContent) {
    {
        auto peer = answering("\"" + test::generator_x + "\"");
        auto key = run(client.get_public_key());
        ASSERT_TRUE(key.has_value()) << key.error();
        EXPECT_EQ(key->to_hex(), test::generator_x);
    }
    {
        // The answer is taken as the signer gives it, member order included.
        const std::string event = R"({"sig":")" + std::string(128, 'b') + R"(","id":")" + std::string(64, 'c') +
                                  R"(","pubkey":")" + test::generator_x +
                                  R"(","created_at":5,"kind":1,"tags":[["t","v"]],"content":"hi"})";
        // The id and the signature are filler, yet the call succeeds: the client hands the event
        // over without checking them.
        auto peer = answering(event);
        auto signed_event = run(client.sign_event(test::sample_unsigned_event()));
        ASSERT_TRUE(signed_event.has_value()) << signed_event.error();
        EXPECT_EQ(nostr::to_json(*signed_event).dump(), event);
    }
}

TEST_F(TypedOperations, ErrorsPassThrough) {
    auto key = run(client.get_public_key());  // nothing listens yet
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error(), Nip70ClientError{UdsClientError::ServerNotRunning});

    ScriptedPeer peer(socket_path, PeerReply::answer(answer(R"("error":{"code":1,"message":"Rejected"})")));
    auto signed_event = run(client.sign_event(test::sample_unsigned_event()));
    ASSERT_FALSE(signed_event.has_value());
    EXPECT_EQ(signed_event.error(), Nip70ClientError{Nip70ServerError::Rejected});
}

// Only the configured path is read back; no request is sent.
TEST(Nip70Client, DefaultsToTheWellKnownSocket) {
    EXPECT_EQ(Nip70Client().transport().socket_path(), "/tmp/nip-70.sock");
}

}  // namespace
}  // namespace bantrel::nip70
