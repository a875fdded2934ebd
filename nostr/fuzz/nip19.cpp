// NIP-19 npub and naddr texts: whatever decodes encodes back, an npub to the
// same text, an naddr to a text that decodes to the same address (unknown and
// repeated entries are dropped on the way).
#include <bantrel/nostr/nip19.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <algorithm>
#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace nostr = bantrel::nostr;
    using bantrel::fuzz::check;
    const auto text = bantrel::fuzz::text_of(data, size);

    if (auto key = nostr::decode_npub(text)) {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        check(nostr::encode_npub(*key) == lower, "an npub encodes back to its text");
    }
    if (auto address = nostr::decode_naddr(text)) {
        auto encoded = nostr::encode_naddr(*address);
        check(encoded.has_value(), "a decoded naddr can be encoded");
        check(encoded->size() <= text.size(), "encoding adds nothing");
        auto again = nostr::decode_naddr(*encoded);
        check(again && *again == *address, "an encoded naddr decodes to the same address");
    }
    return 0;
}
