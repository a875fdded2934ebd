// Messages a relay sends. An event that reads has a verified signature and
// reads the same when written back into an EVENT message.
#include <bantrel/nostr/keys.hpp>
#include <bantrel/relay/messages.hpp>
#include <bantrel/testing/fuzz.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace relay = bantrel::relay;
    namespace nostr = bantrel::nostr;
    using bantrel::fuzz::check;
    auto message = relay::read_relay_message(bantrel::fuzz::text_of(data, size));
    if (!message) {
        check(!message.error().empty(), "a refusal says why");
        return 0;
    }
    if (const auto* event = std::get_if<relay::EventMessage>(&*message)) {
        check(nostr::verify_event(event->event), "an event read from a relay verifies");
        const auto text =
            nlohmann::ordered_json::array({"EVENT", event->subscription, nostr::to_json(event->event)}).dump();
        auto again = relay::read_relay_message(text);
        check(again && std::get<relay::EventMessage>(*again).event.id == event->event.id,
              "an event written back reads the same");
    }
    return 0;
}
