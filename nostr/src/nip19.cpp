/*
 * Converts public keys and event addresses to and from bech32 text. An npub carries the bare 32
 * key bytes, while an naddr carries a list of entries, each a type byte, a length byte and the
 * value. The encoder builds that list through append_tlv in a fixed order, and the decoder accepts
 * the entries in any order.
 */
#include <bantrel/bech32.hpp>
#include <bantrel/nostr/hex.hpp>
#include <bantrel/nostr/nip19.hpp>

namespace bantrel::nostr {
namespace {

// These values are the type bytes written into the text, so renumbering them would make existing
// addresses unreadable.
enum TlvType : std::uint8_t { Identifier = 0, Relay = 1, Author = 2, Kind = 3 };

std::string bech32_error(std::string_view entity, bech32::Error error) {
    return std::string(entity) + ": " + std::string(bech32::to_string(error));
}

// The length has to fit one byte, hence the limit of 255. The check comes before the first push,
// so a refused value leaves out unchanged.
Result<Ok, std::string> append_tlv(std::vector<std::uint8_t>& out, std::uint8_t type,
                                   std::span<const std::uint8_t> value, std::string_view what) {
    if (value.size() > 255) return fail(std::string(what) + " is longer than 255 bytes");
    out.push_back(type);
    out.push_back(static_cast<std::uint8_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
    return Ok{};
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::string encode_npub(const XOnlyPublicKey& pubkey) {
    // 32 bytes always fit the standard 90-character limit.
    return *bech32::encode_bytes("npub", pubkey.bytes());
}

Result<std::string, std::string> encode_npub(std::string_view pubkey_hex) {
    auto key = XOnlyPublicKey::from_hex(pubkey_hex);
    if (!key) return fail(std::move(key.error()));
    return encode_npub(*key);
}

Result<XOnlyPublicKey, std::string> decode_npub(std::string_view text) {
    auto decoded = bech32::decode_bytes(text);
    if (!decoded) return fail(bech32_error("npub", decoded.error()));
    if (decoded->hrp != "npub") return fail("npub: wrong prefix \"" + decoded->hrp + "\"");
    if (decoded->bytes.size() != 32) return fail(std::string("npub: public key must be 32 bytes"));
    return XOnlyPublicKey::from_bytes(decoded->bytes);
}

Result<std::string, std::string> encode_naddr(const AddressPointer& pointer) {
    // The result of from_hex is dereferenced below without a test, so this check has to come
    // first.
    if (!is_lower_hex(pointer.pubkey_hex, 64)) {
        return fail(std::string("naddr: pubkey must be 64 lower-case hex digits"));
    }
    std::vector<std::uint8_t> tlv;
    // The kind goes out as four bytes, highest first: 30050 becomes 00 00 75 62. These 4 bytes and
    // the 32 key bytes cannot exceed the entry limit, which is why both results are dropped.
    const std::uint8_t kind[] = {static_cast<std::uint8_t>(pointer.kind >> 24),
                                 static_cast<std::uint8_t>(pointer.kind >> 16),
                                 static_cast<std::uint8_t>(pointer.kind >> 8), static_cast<std::uint8_t>(pointer.kind)};
    (void)append_tlv(tlv, Kind, kind, "kind");
    (void)append_tlv(tlv, Author, *from_hex(pointer.pubkey_hex), "pubkey");
    for (const auto& relay : pointer.relays) {
        auto appended = append_tlv(tlv, Relay, bytes_of(relay), "naddr: relay URL");
        if (!appended) return fail(std::move(appended.error()));
    }
    // An empty identifier still gets an entry, with length 0, because the decoder insists on one.
    auto appended = append_tlv(tlv, Identifier, bytes_of(pointer.identifier), "naddr: identifier");
    if (!appended) return fail(std::move(appended.error()));

    auto text = bech32::encode_bytes("naddr", tlv, naddr_max_length);
    if (!text) return fail(bech32_error("naddr", text.error()));
    return std::move(*text);
}

Result<AddressPointer, std::string> decode_naddr(std::string_view text) {
    auto decoded = bech32::decode_bytes(text, naddr_max_length);
    if (!decoded) return fail(bech32_error("naddr", decoded.error()));
    if (decoded->hrp != "naddr") return fail("naddr: wrong prefix \"" + decoded->hrp + "\"");

    AddressPointer pointer;
    // Flags record presence because an empty identifier is valid and looks the same as an absent
    // one.
    bool has_identifier = false;
    bool has_author = false;
    bool has_kind = false;
    const auto& data = decoded->bytes;
    std::size_t at = 0;
    // The offset never passes data.size(), so the subtractions cannot wrap. The bytes 00 01 78
    // read as type 0, length 1 and value "x", and move the offset on by three.
    while (at < data.size()) {
        if (data.size() - at < 2) return fail(std::string("naddr: truncated TLV entry"));
        const std::uint8_t type = data[at];
        const std::size_t length = data[at + 1];
        at += 2;
        if (data.size() - at < length) return fail(std::string("naddr: truncated TLV entry"));
        const auto value = std::span<const std::uint8_t>(data).subspan(at, length);
        // Moving on before the switch lets an unknown type be skipped by its length.
        at += length;
        switch (type) {
            case Identifier:
                // The first identifier, author and kind win and later ones are ignored, while
                // relays accumulate.
                if (!has_identifier) {
                    pointer.identifier.assign(value.begin(), value.end());
                    has_identifier = true;
                }
                break;
            case Relay: pointer.relays.emplace_back(value.begin(), value.end()); break;
            case Author:
                // The length is checked before the duplicate test, so a malformed repeat is
                // refused too.
                if (length != 32) return fail(std::string("naddr: pubkey must be 32 bytes"));
                if (!has_author) {
                    pointer.pubkey_hex = to_hex(value);
                    has_author = true;
                }
                break;
            case Kind:
                if (length != 4) return fail(std::string("naddr: kind must be 4 bytes"));
                if (!has_kind) {
                    pointer.kind = static_cast<std::uint32_t>(value[0]) << 24 |
                                   static_cast<std::uint32_t>(value[1]) << 16 |
                                   static_cast<std::uint32_t>(value[2]) << 8 | value[3];
                    has_kind = true;
                }
                break;
            default: break;  // unknown types are for future use
        }
    }
    if (!has_identifier) return fail(std::string("naddr: missing identifier"));
    if (!has_author) return fail(std::string("naddr: missing pubkey"));
    if (!has_kind) return fail(std::string("naddr: missing kind"));
    return pointer;
}

}  // namespace bantrel::nostr
