/*
 * Converts between bytes and hexadecimal text, two digits per byte with the high half first.
 * Writing gives lower case only, reading takes either case, and is_lower_hex is the stricter test
 * for text that must match the written form exactly.
 */
#include <bantrel/nostr/hex.hpp>

namespace bantrel::nostr {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string to_hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        // The byte 0x4d gives '4' and then 'd'.
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

Result<std::vector<std::uint8_t>, std::string> from_hex(std::string_view text) {
    if (text.size() % 2 != 0) return fail(std::string("hex text has an odd number of digits"));
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    // The length is even, so i + 1 stays in range; empty text gives an empty vector.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit_value(text[i]);
        const int low = digit_value(text[i + 1]);
        if (high < 0 || low < 0) return fail(std::string("hex text has a character that is not a hex digit"));
        out.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return out;
}

bool is_lower_hex(std::string_view text, std::size_t digits) {
    // With zero digits, only empty text passes.
    if (text.size() != digits) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace bantrel::nostr
