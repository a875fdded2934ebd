// NIP-01 event id: SHA-256 of [0,pubkey,created_at,kind,tags,content].
#pragma once

#include <bantrel/nostr/event.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace bantrel::nostr {

// The compact JSON text the id commits to. Strings are written as
// JSON.stringify does: UTF-8 verbatim, \" \\ \b \f \n \r \t, other control
// characters as \u00xx. Invalid UTF-8 is written as U+FFFD.
std::string id_commitment(std::string_view pubkey, std::int64_t created_at, std::int64_t kind, const Tags& tags,
                          std::string_view content);

// 64 lower-case hex digits.
std::string compute_event_id(std::string_view pubkey, std::int64_t created_at, std::int64_t kind, const Tags& tags,
                             std::string_view content);
std::string compute_event_id(const UnsignedNostrEvent& event);
std::string compute_event_id(const NostrEvent& event);

}  // namespace bantrel::nostr
