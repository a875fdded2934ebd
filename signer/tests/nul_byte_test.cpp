// Every reader of outside JSON the signer is built on refuses a text holding
// a NUL byte, however valid the part before it: nlohmann's lexer would stop
// there and accept the rest unread.
#include "rpc.hpp"

#include <bantrel/nostr/event.hpp>
#include <bantrel/relay/messages.hpp>
#include <bantrel/testing/known_values.hpp>

#include <nip70/json_rpc.hpp>
#include <nip70/protocol.hpp>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace bantrel::signer {
namespace {

using namespace std::string_literals;

struct ReaderCase {
    const char* name;
    std::string valid;                              // a text the reader accepts
    std::function<bool(std::string_view)> accepts;  // whether the reader takes a text
};

void PrintTo(const ReaderCase& c, std::ostream* out) { *out << c.name; }

const std::string event_text = R"({"id":"0000000000000000000000000000000000000000000000000000000000000000",)"
                               R"("pubkey":"f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9",)"
                               R"("created_at":1,"kind":1,"tags":[],"content":"hi"})";

// A request read by the signer is answered with its result, not -32700.
bool signer_answers(std::string_view text) {
    MethodTable methods;
    methods.add("getPublicKey", MethodHandler([](const Json*) -> MethodResult { return Json("key"); }));
    const Json answer = Json::parse(methods.answer_text(text));
    return answer.contains("result");
}

class ReaderRefusesNul : public testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderRefusesNul, ButAcceptsTheTextWithoutIt) {
    const ReaderCase& reader = GetParam();
    ASSERT_TRUE(reader.accepts(reader.valid)) << reader.valid;
    for (const std::string& text :
         {reader.valid + "\0"s, reader.valid + "\0garbage"s, reader.valid + " \0 "s, "\0"s + reader.valid}) {
        EXPECT_FALSE(reader.accepts(text)) << "accepted with a NUL at " << text.find('\0');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderRefusesNul,
    testing::Values(ReaderCase{"SignerRequest", R"({"jsonrpc":"2.0","method":"getPublicKey","id":1})", signer_answers},
                    ReaderCase{"SignerAnswer", R"({"jsonrpc":"2.0","result":"key","id":1})",
                               [](std::string_view text) { return bool(nip70::read_response(text)); }},
                    ReaderCase{"PayInvoiceRequest", R"({"invoice":")" + test::coffee_invoice + R"("})",
                               [](std::string_view text) {
                                   return bool(nip70::PayInvoiceRequest::deserialize_from_string(text));
                               }},
                    ReaderCase{"Event", event_text,
                               [](std::string_view text) { return bool(nostr::unsigned_event_from_json_text(text)); }},
                    ReaderCase{"RelayMessage", R"(["NOTICE","hello"])",
                               [](std::string_view text) { return bool(relay::read_relay_message(text)); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bantrel::signer
