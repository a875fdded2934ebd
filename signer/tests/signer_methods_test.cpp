// The signer's answers, request bytes in and response JSON out, with a key
// whose public key and the invoices' validity are known from outside.
#include "signer_methods.hpp"

#include <bantrel/testing/known_values.hpp>

#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/keys.hpp>

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <memory>
#include <string>

namespace bantrel::signer {
namespace {

using namespace test;

// Builds a new shared key on each call, so the method tables of different tests share nothing. The
// parsed key is moved out of the result of from_hex, which has to hold one.
std::shared_ptr<const nostr::SecretKey> test_key() {
    return std::make_shared<const nostr::SecretKey>(std::move(*nostr::SecretKey::from_hex(secret_key_hex)));
}

// Sends one request through the table without any socket and checks what holds for each answer,
// success or error, before the caller looks at the details. The checks do not stop the test, but
// text that is not JSON makes parse throw, which fails it.
Json ask(const MethodTable& methods, const std::string& request) {
    const std::string text = methods.answer_text(request);
    EXPECT_TRUE(text.ends_with("}\n")) << text;
    Json response = Json::parse(text);
    EXPECT_EQ(response["jsonrpc"], "2.0");
    EXPECT_TRUE(response.contains("id"));
    // The two booleans must differ: an answer with both members fails, and so does one with
    // neither.
    EXPECT_NE(response.contains("result"), response.contains("error")) << text;
    return response;
}

// The id is null here, and ask still requires an id member in the answer, so a null id must be
// echoed and not dropped.
std::string sign_request(const Json& params) {
    return Json{{"jsonrpc", "2.0"}, {"method", "signEvent"}, {"params", params}, {"id", nullptr}}.dump();
}

// The doubled braces around the invoice make params an object with one member; a list of pairs
// that begin with a text is read as an object.
std::string pay_request(const std::string& invoice) {
    return Json{{"jsonrpc", "2.0"}, {"method", "payInvoice"}, {"params", {{"invoice", invoice}}}, {"id", nullptr}}
        .dump();
}

// One request that must be answered with an error. The expected id is the one sent when it can be
// read and is of an allowed type, and null otherwise.
struct ErrorCase {
    const char* name;
    std::string request;
    int code;
    Json id;
};

// GoogleTest finds this overload through the argument's namespace and prints the short name in its
// messages in place of the raw members.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ErrorAnswers : public testing::TestWithParam<ErrorCase> {};

// Each case gets a fresh table with the default policy, so the error comes from the request and
// not from a refusal set by policy.
TEST_P(ErrorAnswers, CarryTheCodeAndTheIdAsSent) {
    const MethodTable methods = make_signer_methods(test_key(), {});
    const Json response = ask(methods, GetParam().request);
    // Stops here when there is no error member, since the lines below look inside it.
    ASSERT_TRUE(response.contains("error")) << response.dump();
    EXPECT_EQ(response["error"]["code"], GetParam().code);
    EXPECT_TRUE(response["error"]["message"].is_string());
    EXPECT_EQ(response["id"], GetParam().id);
}

// The members of an event that are valid as they stand, without braces, so that a case can put one
// bad member in front and be sure that this one causes the error.
const std::string event_fields = R"("created_at":1700000000,"kind":1,"tags":[],"content":"x")";

// The codes follow JSON-RPC 2.0: -32700 for text that does not parse, -32600 for JSON that is no
// valid request, -32601 for an unknown method and -32602 for bad params. TwoObjects has a readable
// id of 1 in its first object, yet the text as a whole does not parse, so null is expected.
// MethodNotText parses and has a usable id, so 3 comes back with the error. In IdBoolean the id
// itself is at fault and is not echoed.
INSTANTIATE_TEST_SUITE_P(
    Requests, ErrorAnswers,
    testing::Values(
        ErrorCase{"NotJson", R"({"jsonrpc":"2.0","method":)", -32700, nullptr}, ErrorCase{"Empty", "", -32700, nullptr},
        ErrorCase{"TwoObjects", R"({"jsonrpc":"2.0","method":"getPublicKey","id":1}{})", -32700, nullptr},
        ErrorCase{"Batch", R"([{"jsonrpc":"2.0","method":"getPublicKey","id":1}])", -32600, nullptr},
        ErrorCase{"Text", R"("getPublicKey")", -32600, nullptr},
        ErrorCase{"NoVersion", R"({"method":"getPublicKey","id":1})", -32600, 1},
        ErrorCase{"OldVersion", R"({"jsonrpc":"1.0","method":"getPublicKey","id":"a"})", -32600, "a"},
        ErrorCase{"MethodNotText", R"({"jsonrpc":"2.0","method":5,"id":3})", -32600, 3},
        ErrorCase{"ParamsText", R"({"jsonrpc":"2.0","method":"getRelays","params":"x","id":4})", -32600, 4},
        ErrorCase{"IdBoolean", R"({"jsonrpc":"2.0","method":"getPublicKey","id":true})", -32600, nullptr},
        ErrorCase{"UnknownMethod", R"({"jsonrpc":"2.0","method":"getSecretKey","id":7})", -32601, 7},
        ErrorCase{"MethodCaseMatters", R"({"jsonrpc":"2.0","method":"getpublickey","id":null})", -32601, nullptr},
        ErrorCase{"SignWithoutParams", R"({"jsonrpc":"2.0","method":"signEvent","id":"s"})", -32602, "s"},
        ErrorCase{"SignParamsArray", R"({"jsonrpc":"2.0","method":"signEvent","params":[],"id":null})", -32602,
                  nullptr},
        ErrorCase{
            "SignKindText",
            R"({"jsonrpc":"2.0","method":"signEvent","params":{"created_at":1,"kind":"1","tags":[],"content":""},"id":null})",
            -32602, nullptr},
        ErrorCase{
            "SignTagNotText",
            R"({"jsonrpc":"2.0","method":"signEvent","params":{"created_at":1,"kind":1,"tags":[["e",1]],"content":""},"id":null})",
            -32602, nullptr},
        ErrorCase{"SignWithoutContent",
                  R"({"jsonrpc":"2.0","method":"signEvent","params":{"created_at":1,"kind":1,"tags":[]},"id":null})",
                  -32602, nullptr},
        ErrorCase{
            "SignPubkeyNotHex",
            R"({"jsonrpc":"2.0","method":"signEvent","params":{"pubkey":"zz",)" + event_fields + R"(},"id":null})",
            -32602, nullptr},
        ErrorCase{"PayWithoutInvoice", R"({"jsonrpc":"2.0","method":"payInvoice","params":{},"id":null})", -32602,
                  nullptr},
        ErrorCase{"PayInvoiceNumber", R"({"jsonrpc":"2.0","method":"payInvoice","params":{"invoice":5},"id":null})",
                  -32602, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// One request that must be answered with a result, compared as a whole, so an extra member in the
// result fails the case.
struct ResultCase {
    const char* name;
    std::string request;
    Json result;
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class ResultAnswers : public testing::TestWithParam<ResultCase> {};

// A wallet that cannot pay also belongs here: it is reported inside the result, not as a JSON-RPC
// error.
TEST_P(ResultAnswers, CarryTheExpectedResult) {
    const MethodTable methods = make_signer_methods(test_key(), {});
    const Json response = ask(methods, GetParam().request);
    ASSERT_TRUE(response.contains("result")) << response.dump();
    EXPECT_EQ(response["result"], GetParam().result);
}

// A malformed invoice gives a bare text, while ErrorPaymentFailed is an object whose one member
// carries the reason. The default policy has neither relays nor a wallet, hence null for getRelays
// and the refusal of an invoice that is otherwise well formed. PublicKeyWithEmptyParams also shows
// that blanks and a newline around the request are accepted.
INSTANTIATE_TEST_SUITE_P(
    Requests, ResultAnswers,
    testing::Values(ResultCase{"PublicKey", R"({"jsonrpc":"2.0","method":"getPublicKey","id":null})", public_key_hex},
                    ResultCase{"PublicKeyWithEmptyParams",
                               R"( {"jsonrpc":"2.0","method":"getPublicKey","params":{},"id":null} )"
                               "\n",
                               public_key_hex},
                    ResultCase{"NoRelays", R"({"jsonrpc":"2.0","method":"getRelays","id":null})", nullptr},
                    ResultCase{"GarbageInvoice", pay_request("not an invoice"), "ErrorMalformedInvoice"},
                    ResultCase{"BadChecksumInvoice", pay_request(bad_checksum_invoice), "ErrorMalformedInvoice"},
                    ResultCase{"NoWallet", pay_request(coffee_invoice),
                               Json{{"ErrorPaymentFailed", "no wallet is configured in this signer"}}},
                    ResultCase{"TestnetInvoice", pay_request(testnet_invoice),
                               Json{{"ErrorPaymentFailed", "this invoice is for another network (testnet/regtest)"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hashes with OpenSSL directly, so the expected id does not come from the signer's own hashing.
// The 32 bytes of the digest become 64 hex digits.
std::string sha256_hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return nostr::to_hex(digest);
}

TEST(SignEvent, SignsTheRecomputedIdWithItsOwnKey) {
    const MethodTable methods = make_signer_methods(test_key(), {});
    // The id is 64 times the letter a and the pubkey is someone else's. Both are well formed, so
    // the request is accepted, and both must be replaced in the answer.
    const Json unsigned_event = {{"id", std::string(64, 'a')},
                                 {"pubkey", other_public_key_hex},
                                 {"created_at", 1700000000},
                                 {"kind", 1},
                                 {"tags", Json::array({Json::array({"t", "x"})})},
                                 {"content", "hello"}};
    const Json response = ask(methods, sign_request(unsigned_event));
    ASSERT_TRUE(response.contains("result")) << response.dump();
    const Json& event = response["result"];

    // Collected in the order of iteration, because the order of the members is checked too. It is
    // not alphabetical, so a JSON type that sorts its keys would fail here.
    std::vector<std::string> members;
    for (const auto& member : event.items()) members.push_back(member.key());
    EXPECT_EQ(members, (std::vector<std::string>{"id", "pubkey", "created_at", "kind", "tags", "content", "sig"}));
    EXPECT_EQ(event["pubkey"], public_key_hex);
    EXPECT_EQ(event["created_at"], 1700000000);
    EXPECT_EQ(event["kind"], 1);
    EXPECT_EQ(event["tags"], unsigned_event["tags"]);
    EXPECT_EQ(event["content"], "hello");
    // The id committed to by the fields, worked out here independently.
    EXPECT_EQ(event["id"],
              sha256_hex(std::string(R"([0,")") + public_key_hex + R"(",1700000000,1,[["t","x"]],"hello"])"));
    // The comparisons above do not cover sig, so the whole event is parsed again and its signature
    // verified.
    const auto parsed = nostr::event_from_json(event);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_TRUE(nostr::verify_event(*parsed));
}

// The tag holds letters beyond ASCII and quotation marks, and the content a line break, so the
// text that is hashed and signed needs correct escaping and encoding.
TEST(SignEvent, AcceptsAnEventWithoutIdAndPubkey) {
    const MethodTable methods = make_signer_methods(test_key(), {});
    const Json response =
        ask(methods,
            sign_request({{"created_at", 1},
                          {"kind", 30050},
                          {"tags", Json::array({Json::array({"d", "x"}), Json::array({"title", "Ünïcode \"q\""})})},
                          {"content", "line\nbreak"}}));
    ASSERT_TRUE(response.contains("result")) << response.dump();
    EXPECT_EQ(response["result"]["pubkey"], public_key_hex);
    const auto parsed = nostr::event_from_json(response["result"]);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_TRUE(nostr::verify_event(*parsed));
}

// Pays the same invoice twice through one table, so a preimage that were fixed or derived from the
// invoice alone would be noticed.
TEST(PayInvoice, TestWalletSucceedsWithAFreshPreimage) {
    SignerPolicy policy;
    policy.wallet = WalletMode::simulated;
    const MethodTable methods = make_signer_methods(test_key(), policy);
    const Json first = ask(methods, pay_request(coffee_invoice));
    const Json second = ask(methods, pay_request(coffee_invoice));
    ASSERT_TRUE(first["result"].is_object()) << first.dump();
    // Success must be the only member, so a result that also carried an error would fail.
    ASSERT_EQ(first["result"].size(), 1u);
    const Json& preimage = first["result"]["Success"];
    ASSERT_TRUE(preimage.is_string());
    // A preimage is 32 bytes, hence 64 lower-case hex digits.
    EXPECT_TRUE(nostr::is_lower_hex(preimage.get<std::string>(), 64)) << preimage;
    EXPECT_NE(preimage, second["result"]["Success"]);
    // A simulated wallet still refuses what no wallet could pay.
    EXPECT_EQ(ask(methods, pay_request(bad_checksum_invoice))["result"], "ErrorMalformedInvoice");
    EXPECT_EQ(ask(methods, pay_request(testnet_invoice))["result"],
              Json({{"ErrorPaymentFailed", "this invoice is for another network (testnet/regtest)"}}));
}

TEST(GetRelays, ListsTheConfiguredRelaysWithTheirAccess) {
    SignerPolicy policy;
    // The first flag is read and the second is write: the pair true, false for the second relay
    // must come out as read true and write false.
    policy.relays = {{"wss://a.example", {true, true}}, {"wss://b.example:7447", {true, false}}};
    const MethodTable methods = make_signer_methods(test_key(), policy);
    const Json response = ask(methods, R"({"jsonrpc":"2.0","method":"getRelays","id":9})");
    EXPECT_EQ(response["result"], Json({{"wss://a.example", {{"read", true}, {"write", true}}},
                                        {"wss://b.example:7447", {{"read", true}, {"write", false}}}}));
    EXPECT_EQ(response["id"], 9);
}

// A policy and one request to try under it. A method in rejected is answered with code 1, one in
// failing with code 2.
struct PolicyCase {
    const char* name;
    std::set<std::string, std::less<>> rejected;
    std::set<std::string, std::less<>> failing;
    std::string request;
    int code;  // 0: answered with a result
};

void PrintTo(const PolicyCase& c, std::ostream* out) { *out << c.name; }

class PolicyAnswers : public testing::TestWithParam<PolicyCase> {};

// Besides the refusals, the cases with code 0 check that a method not named in the policy is still
// answered.
TEST_P(PolicyAnswers, RefuseOnlyTheNamedMethods) {
    SignerPolicy policy;
    policy.wallet = WalletMode::simulated;
    policy.rejected_methods = GetParam().rejected;
    policy.failing_methods = GetParam().failing;
    const Json response = ask(make_signer_methods(test_key(), policy), GetParam().request);
    // Only the presence of a result matters here; its content is checked by the tests above.
    if (GetParam().code == 0) {
        EXPECT_TRUE(response.contains("result")) << response.dump();
    } else {
        EXPECT_EQ(response["error"]["code"], GetParam().code) << response.dump();
    }
}

const std::string get_public_key_call = R"({"jsonrpc":"2.0","method":"getPublicKey","id":null})";
// The smallest event the signer accepts, with no tags and empty content, so that only the policy
// can cause an error.
const Json simple_event = {{"created_at", 1}, {"kind", 1}, {"tags", Json::array()}, {"content", ""}};

// The first three cases use the same set: signing_methods has to cover signEvent and payInvoice
// but leave getPublicKey alone. RejectLogin then names getPublicKey itself and gets code 1.
// FailSigns and FailKeepsPaying share a policy that names signEvent only, so signing gives code 2
// while paying still gives a result.
INSTANTIATE_TEST_SUITE_P(Policies, PolicyAnswers,
                         testing::Values(PolicyCase{"RejectSigns", signing_methods, {}, sign_request(simple_event), 1},
                                         PolicyCase{"RejectPays", signing_methods, {}, pay_request(coffee_invoice), 1},
                                         PolicyCase{"RejectKeepsLogin", signing_methods, {}, get_public_key_call, 0},
                                         PolicyCase{"RejectLogin", {"getPublicKey"}, {}, get_public_key_call, 1},
                                         PolicyCase{"FailSigns", {}, {"signEvent"}, sign_request(simple_event), 2},
                                         PolicyCase{
                                             "FailKeepsPaying", {}, {"signEvent"}, pay_request(coffee_invoice), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bantrel::signer
