/*
 * Checks how events are hashed, read from JSON and written back. The reading tests start from the
 * one valid signed event in valid_signed_json and alter it, so a refusal can be traced to the
 * alteration. Together the tests pin the exact commitment text, the member order on output, key
 * parts of the refusal messages and the difference between the signed and unsigned readers.
 */
#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/id.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace bantrel::nostr;
using nlohmann::ordered_json;

constexpr const char* pubkey = "6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab5f";

// An event with every character class JSON escaping treats specially. The
// commitment text and id were produced by nostr-tools (serializeEvent and
// getEventHash), the library the page itself uses.
TEST(EventId, MatchesNostrToolsForEscapesAndNonAscii) {
    const Tags tags = {{"d", "x"}, {"title", "Ünïcödé ✓ 🚀"}, {"e", "a\"b\\c"}};
    // The control characters below 0x20 must come out escaped, while 0x7f, the slash, the emoji
    // and U+2028 must pass through raw.
    const std::string content = "line1\nline2\ttab\r\b\f\x01\x1f\x7f é 日本 🚀 </script> \u2028";
    const std::string expected_commitment =
        std::string("[0,\"") + pubkey +
        "\",1617932115,30050,[[\"d\",\"x\"],[\"title\",\"Ünïcödé ✓ 🚀\"],[\"e\",\"a\\\"b\\\\c\"]],"
        "\"line1\\nline2\\ttab\\r\\b\\f\\u0001\\u001f\x7f é 日本 🚀 </script> \u2028\"]";
    // The text is compared before the id, so an escaping error shows as a readable difference and
    // not just as another hash.
    EXPECT_EQ(id_commitment(pubkey, 1617932115, 30050, tags, content), expected_commitment);
    EXPECT_EQ(compute_event_id(pubkey, 1617932115, 30050, tags, content),
              "fab550ee823b70f1a990a72b79230190ddbbd9fe927890b9df6377d7f92a907b");
}

ordered_json valid_signed_json() {
    // The members stand in an order other than the usual one, and ordered_json keeps it, which the
    // replay test relies on.
    return ordered_json::parse(
        R"({"kind":1,"tags":[["p","6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab5f"]],"content":"Hello, world! ✓","created_at":1617932115,"pubkey":"6af0f9de588f2c53cedcba26c5e2402e0d0aa64ec7b47c9f8d97b5bc562bab5f","id":"d67a9f472ad4334fd84f74b5e5fd3610149bcb9874706bd6f96bb07195064068","sig":"421fe0f89876c5e9176cfe4e71a4334134b95e565aa171c9b5dfba162a14bebf5e2b8e690fb2be63236e08dd843a0c58006b3323874906ee78361e55c18d6aa8"})");
}

TEST(EventJson, UnsignedEventIsWrittenInNip01Order) {
    // The two-character id shows that writing does not validate, and no sig member appears for an
    // unsigned event.
    UnsignedNostrEvent event{"ab", pubkey, 5, 30050, {{"d", "x"}}, "hi"};
    EXPECT_EQ(to_json(event).dump(), std::string(R"({"id":"ab","pubkey":")") + pubkey +
                                         R"(","created_at":5,"kind":30050,"tags":[["d","x"]],"content":"hi"})");
}

TEST(EventJson, UnsignedEventIgnoresOtherMembersSuchAsEmptySig) {
    auto json = valid_signed_json();
    // The signed reader refuses an empty sig, as the table of bad members shows; the unsigned one
    // must not look at it.
    json["sig"] = "";
    json["extra"] = {1, 2};
    auto event = unsigned_event_from_json(json);
    ASSERT_TRUE(event) << event.error();
    EXPECT_EQ(event->id, "d67a9f472ad4334fd84f74b5e5fd3610149bcb9874706bd6f96bb07195064068");
    EXPECT_EQ(event->pubkey, pubkey);
    EXPECT_EQ(event->created_at, 1617932115);
    EXPECT_EQ(event->kind, 1);
    EXPECT_EQ(event->tags, (Tags{{"p", pubkey}}));
    EXPECT_EQ(event->content, "Hello, world! ✓");
}

// One altered member and a part of the message it must cause. Since null means removal, the table
// cannot express a member whose value is JSON null.
struct BadMember {
    const char* name;
    ordered_json value;  // null object marks "remove the member"
    const char* message_part;
};

TEST(EventJson, EachMissingOrMistypedMemberIsRefused) {
    const std::string upper_hex(64, 'A');
    // The tags rows go deeper step by step: not an array, an array holding a string, then inner
    // arrays holding a number or null.
    const BadMember cases[] = {
        {"id", ordered_json(), "\"id\" is missing"},
        {"id", upper_hex, "\"id\" must be 64 lower-case hex digits"},
        {"id", "abc", "\"id\" must be 64"},
        {"pubkey", ordered_json(), "\"pubkey\" is missing"},
        {"pubkey", 12, "\"pubkey\" must be 64"},
        {"created_at", ordered_json(), "\"created_at\" is missing"},
        {"created_at", "1617932115", "\"created_at\" must be an integer"},
        {"created_at", 1617932115.5, "\"created_at\" must be an integer"},
        {"kind", ordered_json(), "\"kind\" is missing"},
        {"kind", -1, "\"kind\" must be a non-negative integer"},
        {"kind", true, "\"kind\" must be a non-negative integer"},
        {"tags", ordered_json(), "\"tags\" is missing"},
        {"tags", ordered_json::object(), "\"tags\" must be an array of arrays of strings"},
        {"tags", ordered_json::array({"p"}), "\"tags\" must be an array of arrays of strings"},
        {"tags", ordered_json::array({ordered_json::array({"p", 1})}), "\"tags\" must be an array"},
        {"tags", ordered_json::array({ordered_json::array({"p", nullptr})}), "\"tags\" must be an array"},
        {"content", ordered_json(), "\"content\" is missing"},
        {"content", ordered_json::array(), "\"content\" must be a string"},
        {"sig", ordered_json(), "\"sig\" is missing"},
        {"sig", "", "\"sig\" must be 128 lower-case hex digits"},
        {"sig", std::string(128, 'g'), "\"sig\" must be 128"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value.dump());
        // Each case gets a fresh copy, so exactly one member is wrong.
        auto json = valid_signed_json();
        if (c.value.is_null())
            json.erase(c.name);
        else
            json[c.name] = c.value;
        auto event = event_from_json(json);
        ASSERT_FALSE(event);
        EXPECT_NE(event.error().find(c.message_part), std::string::npos) << event.error();
        // The unsigned reader ignores sig, so a bad one would not be refused there; the other
        // members must fail with the same message part in both readers.
        if (std::string_view(c.name) != "sig") {
            auto unsigned_event = unsigned_event_from_json(json);
            ASSERT_FALSE(unsigned_event);
            EXPECT_NE(unsigned_event.error().find(c.message_part), std::string::npos);
        }
    }
    // Neither a JSON array nor text cut off in mid-object is an event; only the refusal is checked
    // here, not its message.
    EXPECT_FALSE(event_from_json(ordered_json::array()));
    EXPECT_FALSE(event_from_json_text("{\"id\":"));
}

TEST(EventJson, SignedEventReplaysTheOrderItWasReadIn) {
    const std::string text = valid_signed_json().dump();
    auto event = event_from_json_text(text);
    ASSERT_TRUE(event) << event.error();
    EXPECT_EQ(event->member_order,
              (std::vector<std::string>{"kind", "tags", "content", "created_at", "pubkey", "id", "sig"}));
    EXPECT_FALSE(has_extra_members(*event));
    EXPECT_EQ(to_json(*event).dump(), text);

    // Built in code: the usual order.
    NostrEvent built = *event;
    // With no recorded order the writer falls back to the NIP-01 order, with sig last.
    built.member_order.clear();
    const auto json = to_json(built);
    std::vector<std::string> names;
    for (const auto& item : json.items()) names.push_back(item.key());
    EXPECT_EQ(names, (std::vector<std::string>{"id", "pubkey", "created_at", "kind", "tags", "content", "sig"}));
}

TEST(EventJson, ExtraMemberIsFlaggedAndNeverWritten) {
    auto json = valid_signed_json();
    json["relays"] = ordered_json::array();
    auto event = event_from_json_text(json.dump());
    ASSERT_TRUE(event) << event.error();
    EXPECT_EQ(event->member_order.size(), 8u);
    EXPECT_EQ(event->member_order.back(), "relays");
    EXPECT_TRUE(has_extra_members(*event));
    const auto written = to_json(*event);
    EXPECT_FALSE(written.contains("relays"));
    // The input began with kind, so a leading id shows that the recorded order is not replayed
    // once an extra member is present.
    EXPECT_EQ(written.begin().key(), "id");
}

TEST(EventJson, MemberGivenTwiceInTextIsRefused) {
    std::string text = valid_signed_json().dump();
    // Position 1 is just after the opening brace. The repeat has to go into the text, because a
    // parsed object holds each name once.
    text.insert(1, R"("content":"first",)");
    auto event = event_from_json_text(text);
    ASSERT_FALSE(event);
    EXPECT_NE(event.error().find("\"content\" is given more than once"), std::string::npos);
    EXPECT_FALSE(unsigned_event_from_json_text(text));

    // Names inside a nested object are not members of the event.
    std::string nested = valid_signed_json().dump();
    // Here content, id and sig occur again at deeper levels, and only x counts as an eighth
    // member.
    nested.insert(1, R"("x":{"content":1,"id":[{"sig":2}]},)");
    auto with_nested = event_from_json_text(nested);
    ASSERT_TRUE(with_nested) << with_nested.error();
    EXPECT_EQ(with_nested->member_order.size(), 8u);
}

}  // namespace
