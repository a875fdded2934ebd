/*
 * Checks the writers against exact JSON text and the reader against one good message of each type
 * and a table of bad ones. The tests build on one freshly signed event, which is sent whole, or
 * with a single field changed so that it no longer verifies.
 */
#include <bantrel/relay/messages.hpp>

#include <bantrel/nostr/keys.hpp>

#include <gtest/gtest.h>

namespace {

using namespace bantrel;
using relay::read_relay_message;
using Json = nlohmann::ordered_json;

// The secret key is the number 3 written as 64 hex digits. Both dereferences count on success, so
// a failure here is a broken fixture and not a test result.
nostr::NostrEvent signed_note() {
    auto key = *nostr::SecretKey::from_hex(std::string(63, '0') + "3");
    nostr::UnsignedNostrEvent event;
    event.created_at = 1700000000;
    event.kind = 1;
    event.tags = {{"p", std::string(64, 'a')}};
    event.content = "hello";
    return *nostr::sign_event(event, key);
}

TEST(RelayMessages, WritesClientMessages) {
    const auto event = signed_note();
    EXPECT_EQ(relay::event_message(event), Json::array({"EVENT", nostr::to_json(event)}).dump());
    // ordered_json keeps "kinds" before "limit", as inserted, so the text can be compared exactly.
    EXPECT_EQ(relay::req_message("s1", Json{{"kinds", {13194}}, {"limit", 1}}),
              R"(["REQ","s1",{"kinds":[13194],"limit":1}])");
    EXPECT_EQ(relay::close_message("s1"), R"(["CLOSE","s1"])");
}

TEST(RelayMessages, ReadsEachRelayMessage) {
    const auto event = signed_note();
    auto read = read_relay_message(Json::array({"EVENT", "s1", nostr::to_json(event)}).dump());
    // Stops the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(read) << read.error();
    const auto& e = std::get<relay::EventMessage>(*read);
    EXPECT_EQ(e.subscription, "s1");
    EXPECT_EQ(e.event.id, event.id);

    // std::get throws when the variant holds another type, so each of these lines also checks
    // which message was read.
    EXPECT_EQ(std::get<relay::EoseMessage>(*read_relay_message(R"(["EOSE","s1"])")).subscription, "s1");
    // Copied out by value: the Result is a temporary that is gone after this statement.
    const auto ok = std::get<relay::OkMessage>(*read_relay_message(R"(["OK","ab",false,"blocked: no"])"));
    EXPECT_EQ(ok.event_id, "ab");
    EXPECT_FALSE(ok.accepted);
    EXPECT_EQ(ok.message, "blocked: no");
    EXPECT_EQ(std::get<relay::NoticeMessage>(*read_relay_message(R"(["NOTICE","hi"])")).message, "hi");
    const auto closed = std::get<relay::ClosedMessage>(*read_relay_message(R"(["CLOSED","s1","error: x"])"));
    EXPECT_EQ(closed.subscription, "s1");
    EXPECT_EQ(closed.message, "error: x");
}

// Content and public key are part of what the id hashes, so changing either leaves the old id
// wrong. A replaced signature leaves the id right and fails on the signature alone.
TEST(RelayMessages, RefusesForgedEventsAndBadShapes) {
    auto event = signed_note();
    auto forged_content = nostr::to_json(event);
    forged_content["content"] = "changed";
    auto forged_sig = nostr::to_json(event);
    forged_sig["sig"] = std::string(128, '0');
    auto other_key = nostr::to_json(event);
    other_key["pubkey"] = nostr::public_key(*nostr::SecretKey::from_hex(std::string(63, '0') + "5")).to_hex();
    // The first three have the right shape and must fail verification. An empty object as the
    // event passes the outer shape check and is refused when the event is read.
    const std::string cases[] = {
        Json::array({"EVENT", "s1", forged_content}).dump(),
        Json::array({"EVENT", "s1", forged_sig}).dump(),
        Json::array({"EVENT", "s1", other_key}).dump(),
        Json::array({"EVENT", nostr::to_json(event)}).dump(),
        Json::array({"EVENT", 1, nostr::to_json(event)}).dump(),
        R"(["EVENT","s1",{}])",
        R"(["EOSE"])",
        R"(["OK","ab","true","x"])",
        R"(["OK","ab",true])",
        R"(["NOTICE",1])",
        R"(["CLOSED","s1"])",
        R"(["AUTH","challenge"])",
        R"([])",
        R"([1])",
        R"({"EVENT":1})",
        "not json",
        "",
    };
    for (const auto& text : cases) EXPECT_FALSE(read_relay_message(text)) << text;
}

}  // namespace
