/*
 * Turns a request address into a body and a content type. The address is first reduced to a table
 * key, which is then looked up with a fixed row of fallbacks, and the type is told from the
 * requested key together with the bytes found. Decoding repairs bad UTF-8 on the way, so a key is
 * always valid text. The functions keep no state between requests.
 */
#include "assets/asset_request.hpp"

#include <cstdint>

namespace bantrel::desktop {

namespace {

constexpr std::string_view kStartPage = "/index.html";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence starting at `at`, or 0 when it is not one.
size_t utf8_sequence_length(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        // 80 to BF only continue a sequence, C0 and C1 could only begin overlong forms, and F5 and
        // above would pass U+10FFFF.
        return 0;
    }
    // A sequence cut short by the end of the text is invalid, and this test keeps the reads below
    // inside the text.
    if (at + length > s.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
    return length;
}

// After a bad byte the scan moves on by one byte only, so a valid character right behind it is
// kept. The cut sequence E2 82 at the end of the text gives two U+FFFD, one for each byte.
std::string replace_invalid_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        if (size_t n = utf8_sequence_length(bytes, i)) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
}

// substr stops at the end of the text, so bytes shorter than the prefix compare unequal and need
// no length check.
bool starts_with(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Binary formats told by their first bytes. Text (HTML, scripts, styles) has
// no signature and is typed by the path instead.
std::optional<std::string_view> type_by_signature(std::string_view b) {
    using namespace std::string_view_literals;
    if (starts_with(b, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
    if (starts_with(b, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with(b, "GIF87a"sv) || starts_with(b, "GIF89a"sv)) return "image/gif";
    // RIFF is a container for other formats too; the form name at offset 8, behind the four-byte
    // length, decides.
    if (b.size() >= 12 && starts_with(b, "RIFF"sv) && b.substr(8, 4) == "WEBP"sv) return "image/webp";
    // The sv suffix keeps the zero bytes; as a plain C string this signature would end before its
    // first byte.
    if (starts_with(b, "\x00\x00\x01\x00"sv)) return "image/vnd.microsoft.icon";
    if (starts_with(b, "wOFF"sv)) return "font/woff";
    if (starts_with(b, "wOF2"sv)) return "font/woff2";
    if (starts_with(b, "\x00\x01\x00\x00\x00"sv) || starts_with(b, "OTTO"sv)) return "font/otf";
    // The literal is split because \x takes in every hex digit that follows, and the "a" of "asm"
    // is one.
    if (starts_with(b,
                    "\x00"
                    "asm"sv))
        return "application/wasm";
    if (starts_with(b, "%PDF-"sv)) return "application/pdf";
    return std::nullopt;
}

// Case counts, and an unknown extension is taken for HTML. A key without a dot is compared whole,
// so "/about" is text/html as well.
std::string_view type_by_extension(std::string_view key) {
    size_t dot = key.rfind('.');
    std::string_view ext = dot == std::string_view::npos ? key : key.substr(dot + 1);
    struct Known {
        std::string_view ext, type;
    };
    static constexpr Known known[] = {
        {"html", "text/html"},      {"htm", "text/html"},         {"js", "text/javascript"},
        {"mjs", "text/javascript"}, {"css", "text/css"},          {"svg", "image/svg+xml"},
        {"png", "image/png"},       {"json", "application/json"}, {"txt", "text/plain"},
        {"csv", "text/csv"},        {"xml", "application/xml"},   {"ico", "image/vnd.microsoft.icon"},
        {"woff2", "font/woff2"},    {"woff", "font/woff"},        {"wasm", "application/wasm"},
    };
    for (const Known& k : known)
        if (k.ext == ext) return k.type;
    return "text/html";
}

// For "/docs" this tries "/docs", "/docs.html", "/docs/index.html" and then the start page. An
// entry that does not unpack counts as absent, and the search goes on.
std::optional<std::string> find_entry(const AssetTable& table, const std::string& key) {
    for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string(kStartPage)})
        if (auto bytes = table.get(candidate)) return bytes;
    return std::nullopt;
}

}  // namespace

std::string percent_decode_lossy(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" at the very end still passes (0 + 2 < 3) and
        // gives 4 * 16 + 1 = 65, "A", while "%4" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    // Repair waits until all escapes are decoded, since one character may span several: "%C3%A9"
    // is valid only as a pair.
    return replace_invalid_utf8(bytes);
}

std::string requested_key(std::string_view address, std::string_view origin) {
    // 1. Cut the query and fragment.
    address = address.substr(0, address.find_first_of("?#"));
    // 2. Only our own scheme and host have a path; the host must end there.
    std::string_view path;
    if (starts_with(address, origin)) {
        std::string_view rest = address.substr(origin.size());
        if (rest.empty() || rest.front() == '/') path = rest;
    }
    // 3. One trailing slash.
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    // 4. Escapes.
    std::string decoded = percent_decode_lossy(path);
    // 5. and 6. The bare root stands for the start page.
    if (decoded.empty()) return std::string(kStartPage);
    return "/" + decoded.substr(1);
}

// The name settles only ".svg"; otherwise a signature outranks the extension, so PNG bytes under
// "/a.jpg" are image/png.
std::string content_type_for(std::string_view key, std::string_view bytes) {
    if (key.ends_with(".svg")) return "image/svg+xml";
    if (auto by_signature = type_by_signature(bytes)) return std::string(*by_signature);
    return std::string(type_by_extension(key));
}

std::optional<AssetResponse> serve_asset(const AssetTable& table, std::string_view address, std::string_view origin) {
    std::string key = requested_key(address, origin);
    std::optional<std::string> body = find_entry(table, key);
    if (!body) return std::nullopt;
    // The type goes by the requested key, not by the fallback that was found: "/about" answered
    // from "/about.html" has no extension of its own and is typed by the default.
    std::string type = content_type_for(key, *body);
    return AssetResponse{std::move(*body), std::move(type)};
}

}  // namespace bantrel::desktop
