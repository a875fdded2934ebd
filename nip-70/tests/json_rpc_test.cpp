/*
 * Pins down the JSON-RPC layer beneath the signer client: the exact bytes write_request produces,
 * and what read_response accepts, normalises or refuses. Both parts are table-driven, with a case
 * struct holding input and expectation and a short parameterized test comparing them. Small
 * helpers build the expected values from JSON text so that a row stays readable. The closing tests
 * check the sorting of error codes and the conversion of ids on their own.
 */
#include <nip70/json_rpc.hpp>

#include <gtest/gtest.h>

#include <string>

namespace bantrel::nip70 {
namespace {

// ---- writing requests ----

struct WriteCase {
    std::string name;
    // The leading {} in the rows leaves the first member at its default, and the written text
    // still starts with "jsonrpc":"2.0".
    JsonRpcRequest request;
    std::string bytes;
};
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WriteRequest : public ::testing::TestWithParam<WriteCase> {};

// Comparing bytes instead of parsed JSON makes spacing, escaping and member order part of the
// check. The order is jsonrpc, method, params, id.
TEST_P(WriteRequest, IsCompactAndOrdered) { EXPECT_EQ(write_request(GetParam().request), GetParam().bytes); }

// The reference points into the by-value parameter, so the returned value must hold its own copy
// of the object. get_ref throws when the Json is not an object, so this helper is for object texts
// only.
JsonRpcStructuredValue object_params(Json object) { return {object.get_ref<const JsonRpcStructuredValue::Object&>()}; }

INSTANTIATE_TEST_SUITE_P(
    Requests, WriteRequest,
    ::testing::Values(
        WriteCase{"NoParamsNullId",
                  {{}, "getRelays", std::nullopt, JsonRpcId::null()},
                  R"({"jsonrpc":"2.0","method":"getRelays","id":null})"},
        WriteCase{
            "NumberId", {{}, "m", std::nullopt, JsonRpcId::number(-7)}, R"({"jsonrpc":"2.0","method":"m","id":-7})"},
        WriteCase{"StringIdEscaped",
                  {{}, "m\"\n", std::nullopt, JsonRpcId::string("a\\b")},
                  R"({"jsonrpc":"2.0","method":"m\"\n","id":"a\\b"})"},
        WriteCase{"ObjectParamsKeepOrder",
                  {{}, "m", object_params(Json::parse(R"({"z":1,"a":[true,null],"m":"é"})")), JsonRpcId::null()},
                  R"({"jsonrpc":"2.0","method":"m","params":{"z":1,"a":[true,null],"m":"é"},"id":null})"},
        WriteCase{"EmptyObjectParams",
                  {{}, "m", JsonRpcStructuredValue{JsonRpcStructuredValue::Object{}}, JsonRpcId::null()},
                  R"({"jsonrpc":"2.0","method":"m","params":{},"id":null})"},
        WriteCase{
            "ArrayParams",
            {{}, "m", JsonRpcStructuredValue{JsonRpcStructuredValue::Array{Json(1), Json("x")}}, JsonRpcId::number(3)},
            R"({"jsonrpc":"2.0","method":"m","params":[1,"x"],"id":3})"}),
    [](const auto& info) { return info.param.name; });

// ---- reading responses ----

struct ReadCase {
    std::string name;
    std::string bytes;
    std::optional<JsonRpcResponse> expected;  // nullopt: reading fails
    std::string message = {};                 // when set, the exact failure message
};
// Names the case in failure output, where GoogleTest would otherwise print the raw bytes of the
// struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// The result is JSON text, not a plain string: "0" means the number zero, and the string k has to
// be written with its quotes. Json::parse throws on a faulty text, so a mistake in a row shows up
// at once.
JsonRpcResponse success(JsonRpcId id, const char* result) {
    return {{}, std::move(id), {JsonRpcResponseData::Success{Json::parse(result)}}};
}

// Leaving data out stands both for an error without a data member and for one whose data is null;
// the case ErrorNullDataIsNone expects the two to read alike.
JsonRpcResponse error(JsonRpcId id, std::int32_t code, std::string message, std::optional<Json> data = std::nullopt) {
    return {
        {}, std::move(id), {JsonRpcResponseData::Error{{JsonRpcErrorCode(code), std::move(message), std::move(data)}}}};
}

// Expected when the id is present but is a fraction, an exponent form, a boolean, an array, an
// object or an integer beyond int64. Even 7.0 is refused, because it is not written as an integer.
// A missing or repeated id fails as well, but those rows do not fix the message.
const std::string bad_id(invalid_id_message);
// Expected when the envelope is sound but neither form fits: no result or error at all, either one
// given twice, or an error whose code or message is missing, of the wrong type or out of range.
// The code must fit int32, so 2147483648 fails here although the same number is accepted as an id.
const std::string no_variant(no_response_variant_message);

// A depth of 3 gives [[[]]]. The response object around it adds one more level to what the reader
// sees. Depth 100 must be read and depth 100000 must be refused with an error instead of
// exhausting the stack.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Repeated names are treated by place. Inside a result the later value wins but keeps the first
// position, so {"a":1,"b":0,"a":2} reads as {"a":2,"b":0}. A repeated jsonrpc, id, result or error
// member makes reading fail. Unknown members beside them are ignored, and a response with both
// result and error counts as a success.
class ReadResponse : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadResponse, FollowsTheReadingRules) {
    const ReadCase& c = GetParam();
    auto read = read_response(c.bytes);
    if (c.expected) {
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_EQ(*read, *c.expected) << *read;
    } else {
        // Checked before error() is read; if reading succeeded against expectation, the response
        // that came out is printed.
        ASSERT_FALSE(read.has_value()) << *read;
        EXPECT_FALSE(read.error().empty());
        // Rows without a message ask only that the failure text is not empty, which leaves the
        // wording of the JSON parser's own errors open.
        if (!c.message.empty()) {
            EXPECT_EQ(read.error(), c.message);
        }
    }
}

const JsonRpcId null_id = JsonRpcId::null();

// Integer ids are read as int64 and then cut to their low 32 bits. 4294967297 is 2^32 + 1 and
// becomes 1; 2147483648 is 2^31 and becomes INT32_MIN; the largest int64 has all low bits set and
// becomes -1; the smallest has none set and becomes 0. The version marker may be "2.0" or the
// object {"2.0":null}, with nothing else inside. White space around the object is allowed, but a
// byte order mark, a second value or invalid UTF-8 is not.
INSTANTIATE_TEST_SUITE_P(
    Responses, ReadResponse,
    ::testing::Values(
        ReadCase{"NullResult", R"({"jsonrpc":"2.0","result":null,"id":null})", success(null_id, "null")},
        ReadCase{"ResultAndErrorIsSuccess",
                 R"({"jsonrpc":"2.0","error":{"code":1,"message":"no"},"result":"k","id":null})",
                 success(null_id, R"("k")")},
        ReadCase{"OtherMembersIgnored", R"({"x":1,"jsonrpc":"2.0","id":null,"result":[1],"y":{}})",
                 success(null_id, "[1]")},
        ReadCase{"ResultKeepsMemberOrder", R"({"jsonrpc":"2.0","id":null,"result":{"b":1,"a":2}})",
                 success(null_id, R"({"b":1,"a":2})")},
        ReadCase{"NestedRepeatTakesLaterValue", R"({"jsonrpc":"2.0","id":null,"result":{"a":1,"b":0,"a":2}})",
                 success(null_id, R"({"a":2,"b":0})")},
        // ids
        ReadCase{"IdSeven", R"({"jsonrpc":"2.0","result":0,"id":7})", success(JsonRpcId::number(7), "0")},
        ReadCase{"IdNegative", R"({"jsonrpc":"2.0","result":0,"id":-5})", success(JsonRpcId::number(-5), "0")},
        ReadCase{"IdString", R"({"jsonrpc":"2.0","result":0,"id":"abc"})", success(JsonRpcId::string("abc"), "0")},
        ReadCase{"IdTwoPow32PlusOne", R"({"jsonrpc":"2.0","result":0,"id":4294967297})",
                 success(JsonRpcId::number(1), "0")},
        ReadCase{"IdTwoPow31Wraps", R"({"jsonrpc":"2.0","result":0,"id":2147483648})",
                 success(JsonRpcId::number(INT32_MIN), "0")},
        ReadCase{"IdInt64Max", R"({"jsonrpc":"2.0","result":0,"id":9223372036854775807})",
                 success(JsonRpcId::number(-1), "0")},
        ReadCase{"IdInt64Min", R"({"jsonrpc":"2.0","result":0,"id":-9223372036854775808})",
                 success(JsonRpcId::number(0), "0")},
        ReadCase{"IdFraction", R"({"jsonrpc":"2.0","result":0,"id":1.5})", std::nullopt, bad_id},
        ReadCase{"IdSevenPointZero", R"({"jsonrpc":"2.0","result":0,"id":7.0})", std::nullopt, bad_id},
        ReadCase{"IdExponent", R"({"jsonrpc":"2.0","result":0,"id":1e0})", std::nullopt, bad_id},
        ReadCase{"IdAboveInt64", R"({"jsonrpc":"2.0","result":0,"id":9223372036854775808})", std::nullopt, bad_id},
        ReadCase{"IdAboveUint64", R"({"jsonrpc":"2.0","result":0,"id":18446744073709551617})", std::nullopt, bad_id},
        ReadCase{"IdBool", R"({"jsonrpc":"2.0","result":0,"id":true})", std::nullopt, bad_id},
        ReadCase{"IdArray", R"({"jsonrpc":"2.0","result":0,"id":[1]})", std::nullopt, bad_id},
        ReadCase{"IdObject", R"({"jsonrpc":"2.0","result":0,"id":{}})", std::nullopt, bad_id},
        ReadCase{"IdMissing", R"({"jsonrpc":"2.0","result":0})", std::nullopt},
        ReadCase{"IdTwice", R"({"jsonrpc":"2.0","result":0,"id":1,"id":1})", std::nullopt},
        // version marker
        ReadCase{"VersionAsUnitObject", R"({"jsonrpc":{"2.0":null},"result":0,"id":null})", success(null_id, "0")},
        ReadCase{"VersionOther", R"({"jsonrpc":"1.0","result":0,"id":null})", std::nullopt},
        ReadCase{"VersionNumber", R"({"jsonrpc":2.0,"result":0,"id":null})", std::nullopt},
        ReadCase{"VersionObjectNonNull", R"({"jsonrpc":{"2.0":1},"result":0,"id":null})", std::nullopt},
        ReadCase{"VersionObjectExtraMember", R"({"jsonrpc":{"2.0":null,"x":null},"result":0,"id":null})", std::nullopt},
        ReadCase{"VersionMissing", R"({"result":0,"id":null})", std::nullopt},
        ReadCase{"VersionTwice", R"({"jsonrpc":"2.0","jsonrpc":"2.0","result":0,"id":null})", std::nullopt},
        // response data forms
        ReadCase{"ErrorMethodNotFound",
                 R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found"},"id":null})",
                 error(null_id, -32601, "Method not found")},
        ReadCase{"ErrorOtherCodeWithData",
                 R"({"jsonrpc":"2.0","error":{"code":1,"message":"m","data":{"k":[1]},"x":0},"id":3})",
                 error(JsonRpcId::number(3), 1, "m", Json::parse(R"({"k":[1]})"))},
        ReadCase{"ErrorNullDataIsNone", R"({"jsonrpc":"2.0","error":{"code":2,"message":"m","data":null},"id":null})",
                 error(null_id, 2, "m")},
        ReadCase{"ErrorCodeFraction", R"({"jsonrpc":"2.0","error":{"code":1.5,"message":"m"},"id":null})", std::nullopt,
                 no_variant},
        ReadCase{"ErrorCodeBeyondInt32", R"({"jsonrpc":"2.0","error":{"code":2147483648,"message":"m"},"id":null})",
                 std::nullopt, no_variant},
        ReadCase{"ErrorWithoutMessage", R"({"jsonrpc":"2.0","error":{"code":1},"id":null})", std::nullopt, no_variant},
        ReadCase{"ErrorMessageNotText", R"({"jsonrpc":"2.0","error":{"code":1,"message":5},"id":null})", std::nullopt,
                 no_variant},
        ReadCase{"ErrorNotObject", R"({"jsonrpc":"2.0","error":"bad","id":null})", std::nullopt, no_variant},
        ReadCase{"ErrorMemberTwice", R"({"jsonrpc":"2.0","error":{"code":1,"message":"a","message":"b"},"id":null})",
                 std::nullopt, no_variant},
        ReadCase{"ErrorGivenTwice",
                 R"({"jsonrpc":"2.0","error":{"code":1,"message":"a"},"error":{"code":1,"message":"a"},"id":null})",
                 std::nullopt, no_variant},
        ReadCase{"ResultTwice", R"({"jsonrpc":"2.0","result":1,"result":2,"id":null})", std::nullopt, no_variant},
        ReadCase{"NeitherForm", R"({"jsonrpc":"2.0","id":null})", std::nullopt, no_variant},
        // surroundings
        ReadCase{"LeadingWhiteSpaceAndLineEnd", " \t\r\n{\"jsonrpc\":\"2.0\",\"result\":\"k\",\"id\":null}\n",
                 success(null_id, R"("k")")},
        ReadCase{"SecondObject", R"({"jsonrpc":"2.0","result":0,"id":null}{"jsonrpc":"2.0","result":0,"id":null})",
                 std::nullopt},
        ReadCase{"TrailingCharacter", R"({"jsonrpc":"2.0","result":0,"id":null} x)", std::nullopt},
        ReadCase{"CutShort", R"({"jsonrpc":"2.0","result":0,"id":nu)", std::nullopt},
        ReadCase{"Empty", "", std::nullopt},
        ReadCase{"TopLevelArray", R"([{"jsonrpc":"2.0","result":0,"id":null}])", std::nullopt},
        ReadCase{"TopLevelString", R"("x")", std::nullopt},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"jsonrpc\":\"2.0\",\"result\":0,\"id\":null}", std::nullopt},
        ReadCase{"InvalidUtf8", "{\"jsonrpc\":\"2.0\",\"result\":\"\xFF\",\"id\":null}", std::nullopt},
        ReadCase{"NestingWithinLimit", R"({"jsonrpc":"2.0","id":null,"result":)" + nested_arrays(100) + "}",
                 success(null_id, nested_arrays(100).c_str())},
        ReadCase{"NestingBeyondLimit", R"({"jsonrpc":"2.0","id":null,"result":)" + nested_arrays(100000) + "}",
                 std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST(JsonRpcErrorCode, SortsTheStandardCodes) {
    using Kind = JsonRpcErrorCode::Kind;
    // The five named codes sort into their own kinds. -32604 lies right next to them and must
    // still be Other, as must 0 and 1.
    const std::pair<std::int32_t, Kind> table[] = {
        {-32700, Kind::ParseError},     {-32600, Kind::InvalidRequest},
        {-32601, Kind::MethodNotFound}, {-32602, Kind::InvalidParams},
        {-32603, Kind::InternalError},  {1, Kind::Other},
        {-32604, Kind::Other},          {0, Kind::Other},
    };
    for (auto [code, kind] : table) {
        JsonRpcErrorCode sorted(code);
        EXPECT_EQ(sorted.kind(), kind) << code;
        // other() holds a value exactly when the code is not one of the named ones, so the two
        // accessors cannot disagree.
        EXPECT_EQ(sorted.other().has_value(), kind == Kind::Other) << code;
        // Sorting must lose nothing: the number comes back unchanged from a named kind as well as
        // from Other.
        EXPECT_EQ(sorted.code(), code);
    }
}

// Each kind of id maps to the matching JSON type; a null id becomes a JSON null and not an empty
// string.
TEST(JsonRpcId, ToJsonValue) {
    EXPECT_EQ(JsonRpcId::number(-3).to_json_value(), Json(-3));
    EXPECT_EQ(JsonRpcId::string("x").to_json_value(), Json("x"));
    EXPECT_TRUE(JsonRpcId::null().to_json_value().is_null());
}

}  // namespace
}  // namespace bantrel::nip70
