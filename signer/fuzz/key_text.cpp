// The reader of keys that --import takes (nsec, hex, ncryptsec): the first
// line is the key, the rest the password (with little scrypt work allowed,
// so that a run stays quick). A key it accepts is the one the text spells,
// and its messages never quote the text.
#include "key_text.hpp"

#include <bantrel/bech32.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/testing/fuzz.hpp>

#include <cctype>
#include <string>

namespace {

std::string lower_trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == text.npos) return {};
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool is_alphanumeric(std::string_view text) {
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace signer = bantrel::signer;
    using bantrel::fuzz::check;
    const auto input = bantrel::fuzz::text_of(data, size);
    const auto line_end = input.find('\n');
    const std::string_view key_text = input.substr(0, line_end);
    const std::string_view password = line_end == input.npos ? std::string_view() : input.substr(line_end + 1);

    const auto spelling = signer::key_spelling(key_text);
    const auto key = signer::read_key_text(key_text, password, 6);
    check(spelling || !key, "a text of no known spelling is refused");
    if (key) {
        const auto& bytes = key->secret_bytes();
        if (*spelling == signer::KeySpelling::hex) {
            check(bantrel::nostr::to_hex(bytes) == lower_trimmed(key_text), "a hex key is the digits given");
        } else if (*spelling == signer::KeySpelling::nsec) {
            check(bantrel::bech32::encode_bytes("nsec", bytes).value() == lower_trimmed(key_text),
                  "an nsec key is the bytes it encodes");
        }
        return 0;
    }
    // Runs of 16 letters and digits: no word of a message is that long, so
    // finding one there means the message quotes the key.
    for (std::size_t at = 0; at + 16 <= key_text.size(); ++at) {
        const std::string_view run = key_text.substr(at, 16);
        if (is_alphanumeric(run)) check(key.error().find(run) == std::string::npos, "an error quotes the key text");
    }
    return 0;
}
