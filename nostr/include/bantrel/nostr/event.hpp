// Nostr events (NIP-01) and their JSON form.
#pragma once

#include <bantrel/result.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bantrel::nostr {

using Tags = std::vector<std::vector<std::string>>;

// An event before signing. `id` is whatever the caller computed (maybe empty);
// signing recomputes it.
struct UnsignedNostrEvent {
    std::string id;      // 64 lower-case hex digits
    std::string pubkey;  // 64 lower-case hex digits, x-only key
    std::int64_t created_at = 0;
    std::int64_t kind = 0;
    Tags tags;
    std::string content;

    friend bool operator==(const UnsignedNostrEvent&, const UnsignedNostrEvent&) = default;
};

struct NostrEvent {
    std::string id;
    std::string pubkey;
    std::int64_t created_at = 0;
    std::int64_t kind = 0;
    Tags tags;
    std::string content;
    std::string sig;  // 128 lower-case hex digits
    // Member names in the order they were read, every name including ones
    // outside the seven. Empty for events built in code.
    std::vector<std::string> member_order;

    friend bool operator==(const NostrEvent&, const NostrEvent&) = default;
};

// The seven members of a signed event in their usual order.
inline constexpr std::string_view event_member_names[] = {"id",   "pubkey",  "created_at", "kind",
                                                          "tags", "content", "sig"};

// Object with id, pubkey, created_at, kind, tags, content in this order.
nlohmann::ordered_json to_json(const UnsignedNostrEvent& event);

// Object with the seven members. When member_order names exactly the seven
// (each once) they are written in that order, otherwise in the order id,
// pubkey, created_at, kind, tags, content, sig. Members beyond the seven are
// never written: check has_extra_members first if that must be refused.
nlohmann::ordered_json to_json(const NostrEvent& event);

// True when the event was read from an object carrying a member outside the
// seven (or one of them twice), so writing it back would not replay it.
bool has_extra_members(const NostrEvent& event);

// Reads id, pubkey (64 lower-case hex each), created_at, kind (integers, kind
// non-negative), tags (array of arrays of strings) and content (string).
// Other members, e.g. "sig": "", are ignored. The message names the member at
// fault, e.g. "member \"kind\" must be a non-negative integer".
Result<UnsignedNostrEvent, std::string> unsigned_event_from_json(const nlohmann::ordered_json& json);

// Reads all seven members with the checks above plus sig (128 lower-case hex).
// member_order is filled from the object. A parsed ordered_json has already
// merged a repeated member (keeping the later value), so duplicates can only
// be refused by event_from_json_text.
Result<NostrEvent, std::string> event_from_json(const nlohmann::ordered_json& json);

// Parse JSON text, refusing a top-level member given twice; then as above.
Result<UnsignedNostrEvent, std::string> unsigned_event_from_json_text(std::string_view text);
Result<NostrEvent, std::string> event_from_json_text(std::string_view text);

}  // namespace bantrel::nostr
