// Bech32 text: whatever decodes writes back as the same text in lower case,
// as groups and as bytes.
#include <bantrel/bech32.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <algorithm>
#include <cctype>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace bech32 = bantrel::bech32;
    using bantrel::fuzz::check;
    const auto text = bantrel::fuzz::text_of(data, size);
    // Both directions share this limit. Re-encoding gives a text as long as the input, so encode
    // cannot fail for length on anything decode accepted.
    constexpr std::size_t max_length = 5000;
    // The encoders write lower case only, so an input such as "A12UEL5L" has to be compared as
    // "a12uel5l".
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    if (auto decoded = bech32::decode(text, max_length)) {
        auto encoded = bech32::encode(decoded->hrp, decoded->data, max_length);
        check(encoded && *encoded == lower, "encode(decode(text)) is the text in lower case");
    }
    // decode_bytes refuses leftover bits that are not zero. Without that, the zero padding written
    // by encode_bytes could differ from the input text.
    if (auto decoded = bech32::decode_bytes(text, max_length)) {
        auto encoded = bech32::encode_bytes(decoded->hrp, decoded->bytes, max_length);
        check(encoded && *encoded == lower, "encode_bytes(decode_bytes(text)) is the text in lower case");
    }
    return 0;
}
