// The bridge commands: the checks that run before a command starts, and what
// each command answers the page for each thing a signer can say. The signer is
// a scripted one on a socket of the test's own.
#include <gtest/gtest.h>

#include <nip70/client.hpp>

#include <bantrel/testing/known_values.hpp>
#include <bantrel/testing/scripted_peer.hpp>
#include <bantrel/testing/sockets.hpp>
#include <bantrel/testing/temp_dir.hpp>

#include <unistd.h>

#include <future>
#include <memory>
#include <optional>

#include "bridge/commands.hpp"

namespace {

using namespace bantrel::desktop;
using bantrel::test::PeerReply;
using bantrel::test::ScriptedPeer;

// The npub of BIP-340 test vector 0's public key (test::public_key_hex).
const std::string public_key_npub = "npub1lycg5qvjtrp3qjf5f7zl382j9x6nrjz9sdhenvyxq8c3808qxmus6gq266";

// Splices the member in as raw JSON, without escaping, so a test can send any result or error:
// "result":5 becomes {"jsonrpc":"2.0","result":5,"id":null}.
std::string response(const std::string& member) { return R"({"jsonrpc":"2.0",)" + member + R"(,"id":null})"; }

class Dispatch : public ::testing::Test {
protected:
    // The order of these members matters: socket_path is built from dir, and table from
    // socket_path. The runtime comes last and is therefore destroyed first, while the table and
    // the directory still exist.
    bantrel::test::TempDir dir;
    const std::string socket_path = dir.file("signer.sock");
    const CommandTable table = bridge_commands(socket_path);
    Runtime runtime;

    // Dispatches one invocation and returns the answers given synchronously.
    std::vector<Answer> dispatch_now(const std::string& cmd, Json args) {
        std::vector<Answer> answers;
        // The reply writes to a local vector by reference, so this helper suits only invocations
        // answered before dispatch() returns. A command that starts on the runtime could answer
        // after the vector is gone; use invoke() for those.
        dispatch(table, Invocation{cmd, std::move(args), Replier([&](Answer a) { answers.push_back(std::move(a)); })},
                 runtime);
        return answers;
    }

    // Dispatches one invocation and waits for its answer.
    Answer invoke(const std::string& cmd, Json args) {
        // Shared with the reply, so the promise stays alive while a runtime thread is still inside
        // set_value, even if this function has already returned.
        auto answer = std::make_shared<std::promise<Answer>>();
        dispatch(table,
                 Invocation{cmd, std::move(args), Replier([answer](Answer a) { answer->set_value(std::move(a)); })},
                 runtime);
        // Waits without a time limit: a command that never answers hangs the test instead of
        // failing it.
        return answer->get_future().get();
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): dispatch() owns the reply (LeakSanitizer agrees)
    }
};

TEST_F(Dispatch, NamesAreMatchedExactly) {
    // Near misses in case, separator and spacing, and the empty name, whose message therefore has
    // two spaces in a row: "command  not found".
    for (const char* name : {"Login", "LOGIN", "sign_Event", "signEvent", "pay-invoice", " login", ""}) {
        auto answers = dispatch_now(name, Json::object());
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_FALSE(answers[0].success);
        EXPECT_EQ(answers[0].value, "command " + std::string(name) + " not found");
    }
    // The runtime starts on first use, so this shows that an unknown name is answered without any
    // task being handed over.
    EXPECT_FALSE(runtime.started());
}

TEST_F(Dispatch, UnreadableArgumentsAreRejectedBeforeTheCommandStarts) {
    const std::string not_bolt11 = "lnbc1notaninvoice";
    struct Case {
        std::string cmd;
        Json args;
        std::string argument;
        std::string reader_message;  // empty: any non-empty message
    };
    // Where the invoice reader words the message, the expected text comes from calling that reader
    // on the same value, so a change in its wording needs no change here. The cases with an empty
    // reader_message leave the wording open.
    const Case cases[] = {
        {"sign_event", {{"event", {{"kind", 1}}}}, "event", "invalid type: object, expected a string"},
        {"sign_event", {{"event", 42}}, "event", ""},
        {"sign_event", {{"event", nullptr}}, "event", ""},
        {"sign_event", Json::object(), "event", ""},
        {"pay_invoice", Json::object(), "payInvoiceRequest", ""},
        {"pay_invoice",
         {{"payInvoiceRequest", Json::object()}},
         "payInvoiceRequest",
         bantrel::nip70::PayInvoiceRequest::from_json_value(Json::object()).error()},
        {"pay_invoice",
         {{"payInvoiceRequest", {{"invoice", not_bolt11}}}},
         "payInvoiceRequest",
         bantrel::nip70::PayInvoiceRequest::from_json_value({{"invoice", not_bolt11}}).error()},
        {"pay_invoice", {{"payInvoiceRequest", "lnbc1"}}, "payInvoiceRequest", ""},
    };
    // Listens although no case should reach it: without a listener, a mistaken attempt to connect
    // would leave no trace to count.
    ScriptedPeer signer(socket_path, PeerReply::answer(response(R"("result":null)")));
    for (const Case& c : cases) {
        auto answers = dispatch_now(c.cmd, c.args);
        ASSERT_EQ(answers.size(), 1u) << c.args;
        ASSERT_FALSE(answers[0].success) << c.args;
        const std::string prefix = "invalid args `" + c.argument + "` for command `" + c.cmd + "`: ";
        const std::string text = answers[0].value.get<std::string>();
        // For the first case the prefix is "invalid args `event` for command `sign_event`: ", and
        // what follows it is the reader's own message. Checking the prefix first, and fatally,
        // keeps the substr below within the text.
        ASSERT_EQ(text.substr(0, prefix.size()), prefix) << text;
        const std::string message = text.substr(prefix.size());
        EXPECT_FALSE(message.empty()) << text;
        if (!c.reader_message.empty()) {
            EXPECT_EQ(message, c.reader_message);
        }
    }
    // Nothing was handed to the runtime, and no signer was contacted.
    EXPECT_FALSE(runtime.started());
    EXPECT_EQ(signer.connections(), 0u);
}

// The argument is a string, which is all the check before the start asks for; its content is
// parsed only in the task. No signer listens here, so a command that went to the socket first
// would report that failure instead.
TEST_F(Dispatch, ReadableArgumentsStartTheCommandOnTheRuntime) {
    // An event text that is no event fails inside the task, before any
    // signer is asked, and is answered from a runtime thread.
    Answer got = invoke("sign_event", {{"event", R"({"kind":1})"}});
    EXPECT_TRUE(runtime.started());
    EXPECT_FALSE(got.success);
    EXPECT_TRUE(got.value.get<std::string>().starts_with("sign_event: the event is not an unsigned event: "))
        << got.value;
}

// ---- what each command makes of the signer's answers ----

using Commands = Dispatch;

// A payment request the invoice reader accepts, and what goes on the wire for it.
const Json payment = {{"payInvoiceRequest", {{"invoice", bantrel::test::donation_invoice}}}};
// Written out as text rather than dumped from a Json value, so the comparison fixes the member
// order and the absence of spaces.
const std::string payment_request_bytes = R"({"jsonrpc":"2.0","method":"payInvoice","params":{"invoice":")" +
                                          bantrel::test::donation_invoice + R"("},"id":null})";

TEST_F(Commands, LoginAnswersTheSignersKeyAsNpub) {
    ScriptedPeer signer(socket_path,
                        PeerReply::answer(response(R"("result":")" + bantrel::test::public_key_hex + "\"")));
    Answer got = invoke("login", Json::object());
    EXPECT_TRUE(got.success) << got.value;
    EXPECT_EQ(got.value, public_key_npub);
    // Comparing the whole list also shows that one request was sent, with no params member.
    EXPECT_EQ(signer.requests(), std::vector<std::string>{R"({"jsonrpc":"2.0","method":"getPublicKey","id":null})"});
}

TEST_F(Commands, SignEventReplaysTheSignersMemberOrderAndRefusesMembersBeyondTheSeven) {
    // Puts sig first and id last, the reverse of the usual order, so an answer rebuilt in a fixed
    // order would differ from the signer's text.
    const Json reordered = {{"sig", std::string(128, 'b')},
                            {"content", "reordered"},
                            {"tags", Json::array({Json::array({"t", "v"})})},
                            {"kind", 1},
                            {"created_at", 1700000000},
                            {"pubkey", bantrel::test::public_key_hex},
                            {"id", std::string(64, 'c')}};
    Json unsigned_event = reordered;
    // The unsigned event still carries an empty sig. It is accepted, and the request expected
    // below leaves it out.
    unsigned_event["sig"] = "";
    const Json args = {{"event", unsigned_event.dump()}};

    {
        // The braces end this signer before the next one takes the same socket path.
        ScriptedPeer signer(socket_path, PeerReply::answer(response(R"("result":)" + reordered.dump())));
        Answer replayed = invoke("sign_event", args);
        EXPECT_TRUE(replayed.success) << replayed.value;
        // The page gets the event as text, so this compares member order as well as values.
        EXPECT_EQ(replayed.value, reordered.dump());
        // The signer is asked with the event's members in their own order.
        const Json expected_params = {{"id", std::string(64, 'c')},
                                      {"pubkey", bantrel::test::public_key_hex},
                                      {"created_at", 1700000000},
                                      {"kind", 1},
                                      {"tags", Json::array({Json::array({"t", "v"})})},
                                      {"content", "reordered"}};
        EXPECT_EQ(signer.requests(), std::vector<std::string>{R"({"jsonrpc":"2.0","method":"signEvent","params":)" +
                                                              expected_params.dump() + R"(,"id":null})"});
    }
    {
        // An eighth member makes the whole answer fail; it isn't dropped quietly to let the other
        // seven through.
        Json extra = reordered;
        extra["relay"] = "wss://extra.example";
        ScriptedPeer signer(socket_path, PeerReply::answer(response(R"("result":)" + extra.dump())));
        Answer refused = invoke("sign_event", args);
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.value, "sign_event: the signed event carries members beyond the seven of an event");
    }
}

TEST_F(Commands, PayInvoiceResolvesNullOnlyWhenTheSignerPaid) {
    struct Case {
        std::string result;
        bool success;
        Json value;
    };
    // A payment resolves to JSON null, so the preimage doesn't reach the page. An error that
    // carries text is passed on with its name in front, and one that is a bare string gives the
    // name alone.
    const Case cases[] = {
        {R"({"Success":"preimage"})", true, nullptr},
        {R"({"ErrorPaymentFailed":"no wallet is configured in this signer"})", false,
         "pay_invoice: ErrorPaymentFailed: no wallet is configured in this signer"},
        {R"("ErrorMalformedInvoice")", false, "pay_invoice: ErrorMalformedInvoice"},
    };
    for (const Case& c : cases) {
        ScriptedPeer signer(socket_path, PeerReply::answer(response(R"("result":)" + c.result)));
        Answer got = invoke("pay_invoice", payment);
        EXPECT_EQ(got.success, c.success) << c.result;
        EXPECT_EQ(got.value, c.value) << c.result;
        // One request for each payment, whatever the answer: a failed payment is not sent a second
        // time.
        EXPECT_EQ(signer.requests(), std::vector{payment_request_bytes}) << c.result;
    }
}

TEST_F(Commands, SignerFailuresRejectWithTheFailuresName) {
    struct Command {
        std::string name;
        Json args;
    };
    // Complete except for sig, so sign_event gets past its own parsing and the failure can only
    // come from the signer.
    const Json event = {{"id", std::string(64, 'c')},
                        {"pubkey", bantrel::test::public_key_hex},
                        {"created_at", 1},
                        {"kind", 1},
                        {"tags", Json::array()},
                        {"content", ""}};
    const Command commands[] = {
        {"login", Json::object()},
        {"sign_event", {{"event", event.dump()}}},
        {"pay_invoice", payment},
    };
    struct Failure {
        std::optional<PeerReply> reply;  // nothing: no signer listens
        std::string name;
    };
    // Codes 1 and 2 are reported as server errors with their message, while -32601 counts as a
    // protocol error. A result of 5 is valid JSON-RPC but fits none of the three commands. In the
    // oversized answer the leading spaces are legal JSON, so had it been read it would end as
    // ProtocolError like the plain 5; the different name shows that size alone decided.
    const Failure failures[] = {
        {PeerReply::answer(response(R"("error":{"code":1,"message":"Rejected"})")), "ServerError(Rejected)"},
        {PeerReply::answer(response(R"("error":{"code":2,"message":"InternalError"})")), "ServerError(InternalError)"},
        {PeerReply::answer(response(R"("error":{"code":-32601,"message":"Method not found"})")), "ProtocolError"},
        {PeerReply::answer(response(R"("result":5)")), "ProtocolError"},
        {PeerReply::answer("not json"), "UdsClientError(MalformedResponse)"},
        {PeerReply::close(), "UdsClientError(MalformedResponse)"},
        // Well-formed, but past the bound of an answer: refused unread.
        {PeerReply::answer(std::string(bantrel::nip70::max_answer_bytes, ' ') + response(R"("result":5)")),
         "UdsClientError(MalformedResponse)"},
        {std::nullopt, "UdsClientError(ServerNotRunning)"},
    };
    for (const Command& command : commands) {
        for (const Failure& failure : failures) {
            // Made anew in each round, so every failure gets a fresh signer and the socket path is
            // free again afterwards. It stays empty for the last row, where the connection itself
            // has to fail.
            std::optional<ScriptedPeer> signer;
            if (failure.reply) signer.emplace(socket_path, *failure.reply);
            Answer got = invoke(command.name, command.args);
            EXPECT_FALSE(got.success) << command.name << ": " << failure.name;
            // The same failure reads the same for all three commands apart from the prefix, for
            // example "login: ProtocolError".
            EXPECT_EQ(got.value, command.name + ": " + failure.name);
        }
        // A signer that goes away without reading the request.
        bantrel::test::Listener vanishing(socket_path,
                                          [](int listen_fd) { ::close(bantrel::test::accept_connection(listen_fd)); });
        // The listener closes the connection as soon as it has accepted it. This is expected to be
        // reported as a socket error, unlike the PeerReply::close() row above, which counts as a
        // malformed response.
        Answer got = invoke(command.name, command.args);
        EXPECT_FALSE(got.success);
        EXPECT_EQ(got.value, command.name + ": UdsClientError(UdsSocketError)");
    }
}

}  // namespace
