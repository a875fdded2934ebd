/*
 * Converts events between JSON and the two event structs, checking each member's type and form on
 * the way in. The text readers first go through parse_object, which sees repeated names while
 * parsing, and then hand the parsed object to the same readers that take ready-made JSON. A signed
 * event is read as an unsigned one plus its signature. The order of names noted while reading is
 * what later lets to_json write the members back in the order they came.
 */
#include <bantrel/nostr/event.hpp>
#include <bantrel/nostr/hex.hpp>

#include <bantrel/json/read.hpp>

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace bantrel::nostr {
namespace {

using nlohmann::ordered_json;

std::string member_error(std::string_view name, std::string_view what) {
    return "member \"" + std::string(name) + "\" " + std::string(what);
}

// The pointer refers into the object and is valid only while that object lives unchanged; null
// means the member is absent.
const ordered_json* find_member(const ordered_json& object, std::string_view name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Upper-case digits are refused rather than folded, so the stored text can be compared directly
// with the lower-case output of to_hex.
Result<std::string, std::string> read_hex(const ordered_json& object, std::string_view name, std::size_t digits) {
    const auto* value = find_member(object, name);
    if (!value) return fail(member_error(name, "is missing"));
    const std::string what = "must be " + std::to_string(digits) + " lower-case hex digits";
    if (!value->is_string()) return fail(member_error(name, what));
    const auto& text = value->get_ref<const std::string&>();
    if (!is_lower_hex(text, digits)) return fail(member_error(name, what));
    return text;
}

Result<std::int64_t, std::string> read_integer(const ordered_json& object, std::string_view name, bool non_negative) {
    const auto* value = find_member(object, name);
    if (!value) return fail(member_error(name, "is missing"));
    const std::string_view what = non_negative ? "must be a non-negative integer" : "must be an integer";
    // The unsigned case must come first: nlohmann's parser stores non-negative numbers as
    // unsigned, and is_number_integer is true for them too. Reading 9223372036854775808 straight
    // as int64 would wrap to a negative number; here it fails as too large.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return fail(member_error(name, "is too large"));
        }
        return static_cast<std::int64_t>(number);
    }
    // Reached by negative numbers from parsed text, by signed values set in code, and by
    // everything that is not an integer. A number written as 1.0 is a float to nlohmann and is
    // refused.
    if (!value->is_number_integer()) return fail(member_error(name, what));
    const auto number = value->get<std::int64_t>();
    if (non_negative && number < 0) return fail(member_error(name, what));
    return number;
}

// An empty list, and an empty tag within the list, are both accepted. One wrong element refuses
// the whole event, so no tag is dropped silently, which would change the id.
Result<Tags, std::string> read_tags(const ordered_json& object) {
    const auto* value = find_member(object, "tags");
    if (!value) return fail(member_error("tags", "is missing"));
    constexpr std::string_view what = "must be an array of arrays of strings";
    if (!value->is_array()) return fail(member_error("tags", what));
    Tags tags;
    tags.reserve(value->size());
    for (const auto& tag : *value) {
        if (!tag.is_array()) return fail(member_error("tags", what));
        auto& out = tags.emplace_back();
        out.reserve(tag.size());
        for (const auto& element : tag) {
            if (!element.is_string()) return fail(member_error("tags", what));
            out.push_back(element.get<std::string>());
        }
    }
    return tags;
}

Result<std::string, std::string> read_string(const ordered_json& object, std::string_view name) {
    const auto* value = find_member(object, name);
    if (!value) return fail(member_error(name, "is missing"));
    if (!value->is_string()) return fail(member_error(name, "must be a string"));
    return value->get<std::string>();
}

// The first name, in order of appearance, that is given more than once; null
// when none is. Counting keeps it linear: an object from outside may carry a
// great many members.
const std::string* first_repeated(const std::vector<std::string>& names) {
    // The keys are views into the strings of names, which must stay unchanged while the map is in
    // use.
    std::unordered_map<std::string_view, std::size_t> counts;
    counts.reserve(names.size());
    for (const auto& name : names) ++counts[name];
    // The second pass follows the list, not the map, so the result does not depend on hashing. For
    // a, b, b, a it returns the first a, although b is the first to repeat.
    for (const auto& name : names) {
        if (counts[name] > 1) return &name;
    }
    return nullptr;
}

bool is_event_member(std::string_view name) {
    return std::find(std::begin(event_member_names), std::end(event_member_names), name) !=
           std::end(event_member_names);
}

// Parses text and records the names of the top-level members as they come,
// repeats included (the parsed object itself keeps only one of a repeat).
// NOLINTNEXTLINE(bugprone-exception-escape): the check follows nlohmann's noexcept move into a throw it never reaches
struct ParsedObject {
    ordered_json json;
    std::vector<std::string> names;
};

Result<ParsedObject, std::string> parse_object(std::string_view text) {
    ParsedObject parsed;
    // Only depth 1 counts, since the names of nested objects are no members of the event and may
    // repeat without harm to it.
    auto record_names = [&parsed](std::size_t depth, const std::string& name, bool) {
        if (depth == 1) parsed.names.push_back(name);
    };
    auto read = json::read(text, {}, record_names);
    if (!read) return fail("event is not valid JSON: " + read.error());
    parsed.json = std::move(*read);
    // Valid JSON such as an array or a bare number ends here, before any member is looked up.
    if (!parsed.json.is_object()) return fail(std::string("event is not a JSON object"));
    // Refused because the parsed object holds just one of the two values, and another reader might
    // have kept the other one.
    if (const auto* repeated = first_repeated(parsed.names)) {
        return fail(member_error(*repeated, "is given more than once"));
    }
    return parsed;
}

}  // namespace

// The order of these assignments is the order in the output, as ordered_json keeps members as they
// were inserted.
ordered_json to_json(const UnsignedNostrEvent& event) {
    ordered_json json = ordered_json::object();
    json["id"] = event.id;
    json["pubkey"] = event.pubkey;
    json["created_at"] = event.created_at;
    json["kind"] = event.kind;
    json["tags"] = event.tags;
    json["content"] = event.content;
    return json;
}

// An event built in code has an empty member_order and gives false. The cheap name check runs
// first, so the counting map is built only when all names are known.
bool has_extra_members(const NostrEvent& event) {
    const auto& names = event.member_order;
    if (!std::all_of(names.begin(), names.end(), is_event_member)) return true;
    return first_repeated(names) != nullptr;
}

ordered_json to_json(const NostrEvent& event) {
    auto write_member = [&event](ordered_json& json, std::string_view name) {
        if (name == "id")
            json["id"] = event.id;
        else if (name == "pubkey")
            json["pubkey"] = event.pubkey;
        else if (name == "created_at")
            json["created_at"] = event.created_at;
        else if (name == "kind")
            json["kind"] = event.kind;
        else if (name == "tags")
            json["tags"] = event.tags;
        else if (name == "content")
            json["content"] = event.content;
        else if (name == "sig")
            json["sig"] = event.sig;
    };
    // Seven names, none foreign and none twice, must be the seven members in some order. If "id"
    // stood there twice, another member would be missing, so the usual order is used instead and
    // nothing is left out.
    const bool replay = event.member_order.size() == std::size(event_member_names) && !has_extra_members(event);
    ordered_json json = ordered_json::object();
    if (replay) {
        for (const auto& name : event.member_order) write_member(json, name);
    } else {
        for (auto name : event_member_names) write_member(json, name);
    }
    return json;
}

// Members are checked in a fixed order and the first fault is reported, whatever their order in
// the object. The event is filled only after all checks have passed.
Result<UnsignedNostrEvent, std::string> unsigned_event_from_json(const ordered_json& json) {
    if (!json.is_object()) return fail(std::string("event is not a JSON object"));
    UnsignedNostrEvent event;
    auto id = read_hex(json, "id", 64);
    if (!id) return fail(std::move(id.error()));
    auto pubkey = read_hex(json, "pubkey", 64);
    if (!pubkey) return fail(std::move(pubkey.error()));
    auto created_at = read_integer(json, "created_at", false);
    if (!created_at) return fail(std::move(created_at.error()));
    auto kind = read_integer(json, "kind", true);
    if (!kind) return fail(std::move(kind.error()));
    auto tags = read_tags(json);
    if (!tags) return fail(std::move(tags.error()));
    auto content = read_string(json, "content");
    if (!content) return fail(std::move(content.error()));
    event.id = std::move(*id);
    event.pubkey = std::move(*pubkey);
    event.created_at = *created_at;
    event.kind = *kind;
    event.tags = std::move(*tags);
    event.content = std::move(*content);
    return event;
}

// Errors in the shared members are reported before a missing or malformed sig.
Result<NostrEvent, std::string> event_from_json(const ordered_json& json) {
    auto base = unsigned_event_from_json(json);
    if (!base) return fail(std::move(base.error()));
    auto sig = read_hex(json, "sig", 128);
    if (!sig) return fail(std::move(sig.error()));
    NostrEvent event;
    event.id = std::move(base->id);
    event.pubkey = std::move(base->pubkey);
    event.created_at = base->created_at;
    event.kind = base->kind;
    event.tags = std::move(base->tags);
    event.content = std::move(base->content);
    event.sig = std::move(*sig);
    // Names outside the seven are recorded too, which is how has_extra_members can tell that they
    // were there.
    for (const auto& item : json.items()) event.member_order.push_back(item.key());
    return event;
}

Result<UnsignedNostrEvent, std::string> unsigned_event_from_json_text(std::string_view text) {
    auto parsed = parse_object(text);
    if (!parsed) return fail(std::move(parsed.error()));
    return unsigned_event_from_json(parsed->json);
}

// Works in two stages: parse_object settles syntax and repeats, event_from_json the members.
Result<NostrEvent, std::string> event_from_json_text(std::string_view text) {
    auto parsed = parse_object(text);
    if (!parsed) return fail(std::move(parsed.error()));
    auto event = event_from_json(parsed->json);
    if (!event) return event;
    // Takes the names as the parser met them in place of those listed from the object. They have
    // passed the repeat check, so for an event read this way has_extra_members can only be true
    // because of a foreign name.
    event->member_order = std::move(parsed->names);
    return event;
}

}  // namespace bantrel::nostr
