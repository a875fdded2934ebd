/*
 * Turns bytes into padded base64 text and back, moving three bytes at a time through a 24-bit
 * group of four 6-bit digits. The decoder accepts only what the encoder could have written, so
 * decoding and encoding again gives the same text. Neither direction keeps state between calls.
 */
#include "base64.hpp"

namespace bantrel::nostr::detail {
namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for '=' as well, so padding anywhere but in the final places fails like a foreign
// character.
int value_of(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += {alphabet[n >> 18], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], alphabet[n & 63]};
    }
    // One or two bytes remain and the low bits are filled with zeros. The bytes 0x4d 0x61 give n =
    // 0x4d6100, digits 19, 22 and 4, hence "TWE=".
    if (bytes.size() - i == 1) {
        const std::uint32_t n = bytes[i] << 16;
        out += {alphabet[n >> 18], alphabet[(n >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        const std::uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8;
        out += {alphabet[n >> 18], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], '='};
    }
    return out;
}

Result<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text) {
    const auto invalid = [] { return fail(std::string("invalid base64")); };
    if (text.size() % 4 != 0) return invalid();
    std::size_t padding = 0;
    // A non-empty text has at least four characters here, so looking at the second to last is in
    // range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            int v = 0;
            if (j < digits) {
                v = value_of(text[i + j]);
                if (v < 0) return invalid();
            }
            n = n << 6 | static_cast<std::uint32_t>(v);
        }
        // "TQ==" gives n = 0x4d0000 and the single byte 0x4d; "TR==" gives 0x4d1000 and is refused
        // below for its leftover bit.
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (digits > 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (digits > 3) out.push_back(static_cast<std::uint8_t>(n));
        // The bits under the padding must be zero, so each text has one reading.
        if ((digits == 2 && (n & 0xffff) != 0) || (digits == 3 && (n & 0xff) != 0)) return invalid();
    }
    return out;
}

}  // namespace bantrel::nostr::detail
