/*
 * Checks the client's outgoing side without a socket: how a typed request becomes JSON-RPC bytes,
 * and how a payment request is read from text. Requests pass through to_json_rpc_request, which
 * picks the method name and params, and then through write_request. The payment tests go the other
 * way, from text or a JSON value to a parsed invoice or an error message.
 */
#include <nip70/client.hpp>

#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace bantrel::nip70 {
namespace {

using test::donation_invoice;

struct RequestCase {
    std::string name;
    Nip70Request request;
    std::string bytes;
};
void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }

class RequestBytes : public ::testing::TestWithParam<RequestCase> {};

// A null id is used because the client's own requests carry one as well.
TEST_P(RequestBytes, AreTheWireForm) {
    EXPECT_EQ(write_request(GetParam().request.to_json_rpc_request(JsonRpcId::null())), GetParam().bytes);
}

// getPublicKey and getRelays take nothing and leave params out entirely. For signEvent the params
// are the event itself, not an object wrapped around it, and its quotes and line break must come
// out escaped.
INSTANTIATE_TEST_SUITE_P(
    Methods, RequestBytes,
    ::testing::Values(
        RequestCase{
            "GetPublicKey", {Nip70Request::GetPublicKey{}}, R"({"jsonrpc":"2.0","method":"getPublicKey","id":null})"},
        RequestCase{"GetRelays", {Nip70Request::GetRelays{}}, R"({"jsonrpc":"2.0","method":"getRelays","id":null})"},
        RequestCase{
            "SignEvent",
            {Nip70Request::SignEvent{test::sample_unsigned_event()}},
            R"({"jsonrpc":"2.0","method":"signEvent","params":{"id":")" + std::string(64, 'a') + R"(","pubkey":")" +
                test::generator_x +
                R"(","created_at":1700000000,"kind":30050,"tags":[["d","x"],["title","T \"q\""]],"content":"line\nnext é"},"id":null})"},
        RequestCase{
            "PayInvoice",
            {Nip70Request::PayInvoice{test::sample_payment()}},
            R"({"jsonrpc":"2.0","method":"payInvoice","params":{"invoice":")" + donation_invoice + R"("},"id":null})"}),
    [](const auto& info) { return info.param.name; });

// The 51 bytes end at the closing brace, so no line end or terminator may be added to the request.
TEST(RequestBytes, GetPublicKeyIsFiftyOneBytes) {
    EXPECT_EQ(write_request(Nip70Request{Nip70Request::GetPublicKey{}}.to_json_rpc_request(JsonRpcId::null())).size(),
              51u);
}

TEST(RequestBytes, GivenIdIsKept) {
    auto request = Nip70Request{Nip70Request::GetRelays{}}.to_json_rpc_request(JsonRpcId::string("q"));
    EXPECT_EQ(request.id, JsonRpcId::string("q"));
    EXPECT_FALSE(request.params.has_value());
}

// ---- reading a payment request ----

TEST(PayInvoiceRequest, ReadsTheInvoiceText) {
    // The space before the object and the line end after it must be tolerated; other trailing text
    // is refused in RefusesBadForms.
    auto request = PayInvoiceRequest::deserialize_from_string(" {\"invoice\": \"" + donation_invoice + "\"}\n");
    ASSERT_TRUE(request.has_value()) << request.error();
    EXPECT_EQ(request->invoice.text, donation_invoice);
    // The JSON library turns a list of pairs that start with a string into an object, so this is
    // {"invoice": ...} and not a nested array.
    EXPECT_EQ(request->to_json_value(), Json({{"invoice", donation_invoice}}));

    auto from_value = PayInvoiceRequest::from_json_value(request->to_json_value());
    ASSERT_TRUE(from_value.has_value()) << from_value.error();
    EXPECT_EQ(from_value->invoice.payment_hash, request->invoice.payment_hash);
}

TEST(PayInvoiceRequest, RefusesBadForms) {
    std::string broken = donation_invoice;
    // Both letters belong to the bech32 alphabet, and the choice always differs from the old last
    // letter, so the checksum is the only thing that changes.
    broken.back() = broken.back() == 'q' ? 'p' : 'q';  // breaks the checksum
    // The repeated member is refused even though both copies hold the same valid invoice.
    const std::string texts[] = {
        "",
        "not json",
        "[]",
        R"({})",
        R"({"invoice":5})",
        R"({"invoice":null})",
        R"({"invoice":"lnbc1"})",
        R"({"invoice":")" + broken + "\"}",
        R"({"invoice":")" + donation_invoice + R"(","invoice":")" + donation_invoice + "\"}",
        R"({"invoice":")" + donation_invoice + "\"} x",
    };
    for (const std::string& text : texts) {
        auto request = PayInvoiceRequest::deserialize_from_string(text);
        ASSERT_FALSE(request.has_value()) << text;
        EXPECT_FALSE(request.error().empty()) << text;
    }
}

TEST(PayInvoiceRequest, BadInvoiceCarriesTheInvoiceReadersMessage) {
    // Cutting one character breaks the invoice while the JSON around it stays valid, so the error
    // must come from the invoice reader and be passed on unchanged.
    const std::string bad = donation_invoice.substr(0, donation_invoice.size() - 1);
    auto request = PayInvoiceRequest::deserialize_from_string(R"({"invoice":")" + bad + "\"}");
    ASSERT_FALSE(request.has_value());
    auto reader = bolt11::parse_invoice(bad);
    ASSERT_FALSE(reader.has_value());
    EXPECT_EQ(request.error(), reader.error());
}

}  // namespace
}  // namespace bantrel::nip70
