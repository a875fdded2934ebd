// Reading the page's invocation messages and answering each exactly once.
#include <gtest/gtest.h>

#include <string>

#include "bridge/invocation.hpp"

namespace {

using namespace bantrel::desktop;

// The members cmd, callback and error are taken out of the message, and whatever else the page
// sent becomes the arguments.
TEST(InvocationMessage, SplitsCommandReplyIdsAndArguments) {
    auto message =
        read_invocation_message(R"({"cmd":"sign_event","callback":4294967295,"error":0,"event":"{}","extra":[1]})");
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->cmd_is_text);
    EXPECT_EQ(message->cmd, "sign_event");
    // The largest 32-bit id and zero both count as real ids, so zero must not be taken for a
    // missing one.
    EXPECT_EQ(message->reply.callback, 4294967295u);
    EXPECT_EQ(message->reply.error, 0u);
    // Comparing the dumped text also shows that "event" stays the string the page sent, although
    // its content would itself parse as an object.
    EXPECT_EQ(message->args.dump(), R"({"event":"{}","extra":[1]})");

    // A command that is not text still gives a readable message, because its reply ids are usable
    // and the page can be answered. With no other members the arguments are an empty object, not
    // null.
    auto no_command = read_invocation_message(R"({"cmd":7,"callback":1,"error":2})");
    ASSERT_TRUE(no_command);
    EXPECT_FALSE(no_command->cmd_is_text);
    EXPECT_TRUE(no_command->args.is_object());
    EXPECT_TRUE(no_command->args.empty());
}

// A page string holding a lone surrogate must not make the invocation
// unreadable, or its promise would never settle.
TEST(InvocationMessage, LoneSurrogatesBecomeReplacementCharacters) {
    // In raw literals the backslashes reach the reader untouched, so it meets JSON escapes here,
    // not characters the compiler has already converted.
    auto message = read_invocation_message(
        R"({"cmd":"pay_invoice","callback":1,"error":2,)"
        R"("payInvoiceRequest":{"invoice":"ln\ud800x\udc00"},"pair":"\ud83d\ude00","text":"\\ud800"})");
    ASSERT_TRUE(message);
    // Each lone half, the high d800 and the low dc00, turns into one U+FFFD, which is EF BF BD in
    // UTF-8, and the text around it stays.
    EXPECT_EQ(message->args["payInvoiceRequest"]["invoice"], "ln\xEF\xBF\xBDx\xEF\xBF\xBD");
    // A proper pair must survive: d83d with de00 is U+1F600, four bytes in UTF-8.
    EXPECT_EQ(message->args["pair"], "\xF0\x9F\x98\x80");
    // Here the backslash itself is escaped, so "ud800" after it is plain text. A repair that
    // looked only for a backslash and "ud8" would damage it.
    EXPECT_EQ(message->args["text"], "\\ud800");
}

// A runaway page gets a rejection it can read, not seconds of work: the reply
// ids are found even in a message that is refused unread.
TEST(InvocationMessage, RefusesOversizedAndDeeplyNestedMessagesWithTheirReplyIds) {
    const InvocationLimits limits;
    // Ends right after the "event" name, so a case appends one value and the closing brace.
    const std::string head = R"({"cmd":"sign_event","callback":7,"error":8,"event":)";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal;
    };
    // The second text is about 400,000 bytes, well under the size limit, so only its nesting can
    // refuse it. In the third the ids follow the value that is too deep, so looking for them must
    // go on past the point of refusal.
    const Case cases[] = {
        {"Oversized", head + "\"" + std::string(limits.max_bytes, 'x') + "\"}",
         "invocation refused: larger than 4194304 bytes"},
        {"DeeplyNested", head + std::string(200'000, '[') + std::string(200'000, ']') + "}",
         "invocation refused: nested deeper than 32 levels"},
        {"IdsAfterTheArgument",
         R"({"cmd":"sign_event","event":)" + std::string(40, '[') + std::string(40, ']') +
             R"(,"callback":7,"error":8})",
         "invocation refused: nested deeper than 32 levels"},
    };
    for (const Case& c : cases) {
        auto message = read_invocation_message(c.text, limits);
        ASSERT_FALSE(message) << c.name;
        EXPECT_EQ(message.error().text, c.refusal) << c.name;
        ASSERT_TRUE(message.error().reply) << c.name;
        EXPECT_EQ(message.error().reply->callback, 7u) << c.name;
        EXPECT_EQ(message.error().reply->error, 8u) << c.name;
    }
    // At the bounds the message is still read.
    auto nested = read_invocation_message(head + std::string(31, '[') + std::string(31, ']') + "}", limits);
    // The message object is itself one level, so 31 arrays inside it reach exactly 32.
    ASSERT_TRUE(nested) << nested.error().text;
    // The 3 stands for the two quotes and the closing brace, which brings the text to exactly the
    // limit.
    const std::string fitting = head + "\"" + std::string(limits.max_bytes - head.size() - 3, 'x') + "\"}";
    ASSERT_EQ(fitting.size(), limits.max_bytes);
    EXPECT_TRUE(read_invocation_message(fitting, limits));
}

// An id must be a whole number that fits 32 unsigned bits. 4294967296 is one too many and would
// wrap to 0, and 1.5 would be cut to 1, so converting either could settle the wrong promise.
TEST(InvocationMessage, WithoutUsableReplyIdsThereIsNothingToAnswer) {
    for (const char* text : {
             R"({"cmd":"login","error":2})",
             R"({"cmd":"login","callback":1})",
             R"({"cmd":"login","callback":-1,"error":2})",
             R"({"cmd":"login","callback":4294967296,"error":2})",
             R"({"cmd":"login","callback":1.5,"error":2})",
             R"({"cmd":"login","callback":"1","error":2})",
             R"({"cmd":"login","callback":[1],"error":2})",
             R"(["login",1,2])",
             R"(not json)",
         }) {
        auto message = read_invocation_message(text);
        ASSERT_FALSE(message) << text;
        EXPECT_FALSE(message.error().reply) << text;
    }
}

// The first answer wins and later ones are ignored. A replier destroyed without having answered
// rejects, so the page's promise still settles.
TEST(Replier, AnswersOnceAndRejectsWhenDroppedUnanswered) {
    std::vector<Answer> answers;
    {
        Replier reply([&](Answer a) { answers.push_back(std::move(a)); });
        reply.resolve("first");
        reply.reject("second");
    }
    {
        Replier dropped([&](Answer a) { answers.push_back(std::move(a)); });
        // Moving hands over the duty to answer. If the moved-from replier also rejected when
        // destroyed, there would be three answers below instead of two.
        Replier moved = std::move(dropped);
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].success);
    EXPECT_EQ(answers[0].value, "first");
    EXPECT_FALSE(answers[1].success);
    EXPECT_TRUE(answers[1].value.is_string());
}

// The page parses the reply text with JSON.parse; invalid UTF-8 in an answer
// (a signer's text, say) must not make the whole reply unreadable.
TEST(ReplyText, CarriesTheIdAndTheValueAsReadableJson) {
    // The expected texts fix the member order too: "b" stays before "a", as it was parsed. The
    // byte ff can't occur in UTF-8, and nlohmann's dump throws on it by default, so the reply has
    // to be written with replacement.
    const struct {
        uint32_t id;
        Json value;
        const char* text;
    } cases[] = {
        {4294967295u, Json("npub1x"), R"([4294967295,"npub1x"])"},
        {0, Json(nullptr), "[0,null]"},
        {7, Json::parse(R"({"b":1,"a":[true]})"), R"([7,{"b":1,"a":[true]}])"},
        {9, Json(std::string("bad \xff byte")), "[9,\"bad \xEF\xBF\xBD byte\"]"},
    };
    for (const auto& c : cases) {
        const std::string text = reply_text(c.id, c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(Json::accept(text)) << text;
    }
}

}  // namespace
