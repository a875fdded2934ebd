/*
 * Writes client requests as the JSON arrays of the Nostr relay protocol and turns relay text back
 * into typed messages. The three writers share one serializer. The reader parses the text, checks
 * that it is an array headed by a string, then picks a branch by that string and checks the exact
 * length and element types before taking anything out. An event is handed on only after its id and
 * signature verify; a refusal comes back as an error text in the Result.
 */
#include <bantrel/relay/messages.hpp>

#include <bantrel/json/read.hpp>
#include <bantrel/nostr/keys.hpp>

namespace bantrel::relay {
namespace {

using Json = nlohmann::ordered_json;

// The replace handler turns invalid UTF-8 inside a string into U+FFFD, where the default handler
// would throw. An indent of -1 keeps the text on one line.
std::string dump(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// True when `from` is at or past the end, so a caller has to check the size itself.
bool all_strings(const Json& array, std::size_t from) {
    for (std::size_t i = from; i < array.size(); ++i) {
        if (!array[i].is_string()) return false;
    }
    return true;
}

}  // namespace

std::string event_message(const nostr::NostrEvent& event) {
    return dump(Json::array({"EVENT", nostr::to_json(event)}));
}

std::string req_message(std::string_view subscription, const nlohmann::ordered_json& filter) {
    return dump(Json::array({"REQ", subscription, filter}));
}

std::string close_message(std::string_view subscription) { return dump(Json::array({"CLOSE", subscription})); }

Result<RelayMessage, std::string> read_relay_message(std::string_view text) {
    const auto read = json::read(text);
    if (!read) return fail("a relay message is not JSON: " + read.error());
    const Json& message = *read;
    if (!message.is_array() || message.empty() || !message[0].is_string()) {
        return fail(std::string("a relay message is not an array starting with its type"));
    }
    const auto& type = message[0].get_ref<const std::string&>();
    // `type` refers into `*read`, which lives until the function returns, so the lambda can use it
    // in each branch.
    const auto shape_error = [&] { return fail("a relay's " + type + " message has the wrong shape"); };
    if (type == "EVENT") {
        if (message.size() != 3 || !message[1].is_string()) return shape_error();
        auto event = nostr::event_from_json(message[2]);
        if (!event) return fail("a relay sent an unreadable event: " + event.error());
        if (!nostr::verify_event(*event)) {
            return fail("a relay sent an event whose id or signature does not verify");
        }
        return RelayMessage{EventMessage{message[1].get<std::string>(), std::move(*event)}};
    }
    if (type == "EOSE") {
        if (message.size() != 2 || !message[1].is_string()) return shape_error();
        return RelayMessage{EoseMessage{message[1].get<std::string>()}};
    }
    if (type == "OK") {
        if (message.size() != 4 || !message[1].is_string() || !message[2].is_boolean() || !message[3].is_string()) {
            return shape_error();
        }
        return RelayMessage{
            OkMessage{message[1].get<std::string>(), message[2].get<bool>(), message[3].get<std::string>()}};
    }
    if (type == "NOTICE") {
        if (message.size() != 2 || !message[1].is_string()) return shape_error();
        return RelayMessage{NoticeMessage{message[1].get<std::string>()}};
    }
    if (type == "CLOSED") {
        // Starts at 1 because element 0 was found to be a string above.
        if (message.size() != 3 || !all_strings(message, 1)) return shape_error();
        return RelayMessage{ClosedMessage{message[1].get<std::string>(), message[2].get<std::string>()}};
    }
    // The type is the relay's own text, so at most 20 bytes of it go into the error.
    return fail("a relay sent a message of unknown type \"" + type.substr(0, 20) + "\"");
}

}  // namespace bantrel::relay
