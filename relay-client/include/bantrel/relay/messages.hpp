// NIP-01 messages between a client and a relay: what we send (EVENT, REQ,
// CLOSE) written as text, what a relay sends (EVENT, EOSE, OK, NOTICE,
// CLOSED) read from text. Every event read has its id and signature checked.
#pragma once

#include <bantrel/nostr/event.hpp>
#include <bantrel/result.hpp>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace bantrel::relay {

std::string event_message(const nostr::NostrEvent& event);
// `filter` is one NIP-01 filter object.
std::string req_message(std::string_view subscription, const nlohmann::ordered_json& filter);
std::string close_message(std::string_view subscription);

struct EventMessage {
    std::string subscription;
    nostr::NostrEvent event;  // id and signature verified
};
struct EoseMessage {
    std::string subscription;
};
struct OkMessage {
    std::string event_id;
    bool accepted = false;
    std::string message;
};
struct NoticeMessage {
    std::string message;
};
struct ClosedMessage {
    std::string subscription;
    std::string message;
};
using RelayMessage = std::variant<EventMessage, EoseMessage, OkMessage, NoticeMessage, ClosedMessage>;

// Reads one message of a relay. An unknown message type, a wrong shape or an
// event whose id or signature does not verify is an error.
Result<RelayMessage, std::string> read_relay_message(std::string_view text);

}  // namespace bantrel::relay
