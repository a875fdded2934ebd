/*
 * Computes an event's id by writing its fields as one compact JSON array and hashing that text.
 * The struct overloads pass on the fields alone, so a stored id or signature has no influence on
 * the result.
 */
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/id.hpp>

#include "sha256.hpp"

namespace bantrel::nostr {

std::string id_commitment(std::string_view pubkey, std::int64_t created_at, std::int64_t kind, const Tags& tags,
                          std::string_view content) {
    // nlohmann's compact dump without ASCII forcing escapes exactly like
    // JSON.stringify, which is what other Nostr clients hash.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    // The order and the types are part of what is hashed: the leading 0 and the two integers must
    // stay numbers, as quoting them would change every id.
    array.push_back(0);
    array.push_back(std::string(pubkey));
    array.push_back(created_at);
    array.push_back(kind);
    array.push_back(tags);
    array.push_back(std::string(content));
    // An indent of -1 leaves out all whitespace. The replace handler keeps dump from throwing on
    // invalid UTF-8.
    return array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string compute_event_id(std::string_view pubkey, std::int64_t created_at, std::int64_t kind, const Tags& tags,
                             std::string_view content) {
    return to_hex(detail::sha256(id_commitment(pubkey, created_at, kind, tags, content)));
}

std::string compute_event_id(const UnsignedNostrEvent& event) {
    return compute_event_id(event.pubkey, event.created_at, event.kind, event.tags, event.content);
}

std::string compute_event_id(const NostrEvent& event) {
    return compute_event_id(event.pubkey, event.created_at, event.kind, event.tags, event.content);
}

}  // namespace bantrel::nostr
