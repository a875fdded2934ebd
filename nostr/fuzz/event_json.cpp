// Event records from JSON text, signed and unsigned: whatever reads is
// written and read again to the same record.
#include <bantrel/nostr/event.hpp>
#include <bantrel/testing/fuzz.hpp>

// Tries the same text with both readers, independently of each other. Text that a reader refuses
// is no failure; only a record that was read has to survive the round trip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace nostr = bantrel::nostr;
    using bantrel::fuzz::check;
    const auto text = bantrel::fuzz::text_of(data, size);

    if (auto event = nostr::event_from_json_text(text)) {
        auto again = nostr::event_from_json_text(nostr::to_json(*event).dump());
        check(again.has_value(), "a written event reads back");
        if (!nostr::has_extra_members(*event)) {
            check(*again == *event, "an event of the seven members reads back the same, in order");
        } else {
            // Takes over the first reading's member_order, so a difference in order cannot fail
            // the comparison below and only the other fields decide.
            again->member_order = event->member_order;
            check(*again == *event, "an event with more members reads back the same seven");
        }
    }
    if (auto event = nostr::unsigned_event_from_json_text(text)) {
        auto again = nostr::unsigned_event_from_json_text(nostr::to_json(*event).dump());
        // Tests again first, so a failed second reading is reported by check and never
        // dereferenced.
        check(again && *again == *event, "a written unsigned event reads back the same");
    }
    return 0;
}
