/*
 * Turns a prefix and 5-bit groups into checksummed text and back, with a byte layer on top that
 * regroups between 8 and 5 bits. Encoding and decoding both run the lower-case prefix, spread out
 * by expand_hrp, and then the groups through polymod: encode picks the last six groups so that the
 * result is 1, and decode demands that 1. The byte calls only chain convert_bits with encode or
 * decode and pass their errors on. Nothing is shared between calls but constant tables.
 */
#include <bantrel/bech32.hpp>

#include <array>

namespace bantrel::bech32 {
namespace {

constexpr std::string_view charset = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::size_t checksum_length = 6;

// Inverts the alphabet at compile time: 'q' gives 0, 'p' gives 1, and -1 marks a character outside
// it. The table has 128 entries, so callers must rule out bytes of 128 or more before indexing.
constexpr std::array<std::int8_t, 128> make_reverse_charset() {
    std::array<std::int8_t, 128> table{};
    for (auto& entry : table) entry = -1;
    for (std::size_t i = 0; i < charset.size(); ++i) {
        table[static_cast<unsigned char>(charset[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}
constexpr auto reverse_charset = make_reverse_charset();

// Keeps a 30-bit remainder, six groups of 5 bits. Each step shifts in one value and folds the 5
// bits pushed out at the top back in through the generator constants. Values must be below 32, or
// they would spill into the neighbouring group.
std::uint32_t polymod(std::span<const std::uint8_t> values, std::uint32_t chk = 1) {
    constexpr std::array<std::uint32_t, 5> generator = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
    for (std::uint8_t value : values) {
        // Taken before the shift, because the mask on the next line discards these bits.
        const std::uint32_t top = chk >> 25;
        chk = ((chk & 0x1ffffff) << 5) ^ value;
        for (std::size_t i = 0; i < generator.size(); ++i) {
            if ((top >> i) & 1) chk ^= generator[i];
        }
    }
    return chk;
}

// Puts the high bits of every character first, then a zero, then the low 5 bits, so that each
// value fits a group. "a" (97) becomes 3, 0, 1. The prefix must already be lower case: "A" (65)
// would give 2, 0, 1 and another checksum.
std::vector<std::uint8_t> expand_hrp(std::string_view hrp) {
    std::vector<std::uint8_t> out;
    out.reserve(hrp.size() * 2 + 1);
    for (char c : hrp) out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) >> 5));
    out.push_back(0);
    for (char c : hrp) out.push_back(static_cast<std::uint8_t>(static_cast<unsigned char>(c) & 31));
    return out;
}

bool valid_hrp_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 33 && u <= 126;
}

char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view to_string(Error error) {
    switch (error) {
        case Error::TooLong: return "text too long";
        case Error::TooShort: return "text too short";
        case Error::MissingSeparator: return "missing separator";
        case Error::EmptyHrp: return "empty human-readable part";
        case Error::InvalidHrpCharacter: return "invalid character in human-readable part";
        case Error::InvalidCharacter: return "invalid character";
        case Error::MixedCase: return "mixed case";
        case Error::InvalidChecksum: return "invalid checksum";
        case Error::InvalidValue: return "invalid data value";
        case Error::InvalidPadding: return "invalid padding";
    }
    return "unknown bech32 error";
}

Result<std::string, Error> encode(std::string_view hrp, std::span<const std::uint8_t> data, std::size_t max_length) {
    if (hrp.empty()) return fail(Error::EmptyHrp);
    // The sum counts the prefix, the separator, the groups and the checksum: "a" with no data
    // needs 1 + 1 + 0 + 6 = 8 characters.
    if (hrp.size() + 1 + data.size() + checksum_length > max_length) return fail(Error::TooLong);
    std::string lower_hrp;
    lower_hrp.reserve(hrp.size());
    for (char c : hrp) {
        if (!valid_hrp_char(c)) return fail(Error::InvalidHrpCharacter);
        lower_hrp.push_back(to_lower(c));
    }
    for (std::uint8_t value : data) {
        // Also keeps the index into the 32-character alphabet in range further down.
        if (value >= 32) return fail(Error::InvalidValue);
    }

    auto values = expand_hrp(lower_hrp);
    values.insert(values.end(), data.begin(), data.end());
    // Six zero groups hold the place of the checksum. The XOR with 1 then makes polymod over the
    // finished text come out as 1, which is what decode tests.
    values.insert(values.end(), checksum_length, 0);
    const std::uint32_t mod = polymod(values) ^ 1;

    std::string out = lower_hrp;
    out.push_back('1');
    for (std::uint8_t value : data) out.push_back(charset[value]);
    for (std::size_t i = 0; i < checksum_length; ++i) {
        // The 30-bit checksum is written from its top group down: the shift is 25 for the first
        // character and 0 for the last.
        out.push_back(charset[(mod >> (5 * (checksum_length - 1 - i))) & 31]);
    }
    return out;
}

Result<Decoded, Error> decode(std::string_view text, std::size_t max_length) {
    if (text.size() > max_length) return fail(Error::TooLong);
    bool has_lower = false;
    bool has_upper = false;
    for (char c : text) {
        // Runs over the whole text before the separator is known, so a bad prefix character is
        // reported as InvalidCharacter too. It also keeps every later index into reverse_charset
        // below 128.
        if (!valid_hrp_char(c)) return fail(Error::InvalidCharacter);
        has_lower = has_lower || (c >= 'a' && c <= 'z');
        has_upper = has_upper || (c >= 'A' && c <= 'Z');
    }
    if (has_lower && has_upper) return fail(Error::MixedCase);

    // The last '1' separates, since a prefix may itself contain '1' while the data alphabet does
    // not.
    const std::size_t separator = text.rfind('1');
    if (separator == std::string_view::npos) return fail(Error::MissingSeparator);
    if (separator == 0) return fail(Error::EmptyHrp);
    // Cannot wrap around, as the separator lies inside the text. "li1dgmt3" has 8 - 2 - 1 = 5
    // characters left and is too short.
    if (text.size() - separator - 1 < checksum_length) return fail(Error::TooShort);

    Decoded decoded;
    decoded.hrp.reserve(separator);
    for (char c : text.substr(0, separator)) decoded.hrp.push_back(to_lower(c));

    std::vector<std::uint8_t> values;
    values.reserve(text.size() - separator - 1);
    for (char c : text.substr(separator + 1)) {
        const std::int8_t value = reverse_charset[static_cast<unsigned char>(to_lower(c))];
        if (value < 0) return fail(Error::InvalidCharacter);
        values.push_back(static_cast<std::uint8_t>(value));
    }

    auto check = expand_hrp(decoded.hrp);
    check.insert(check.end(), values.begin(), values.end());
    if (polymod(check) != 1) return fail(Error::InvalidChecksum);

    // At least six values are present, by the length check above.
    values.resize(values.size() - checksum_length);
    decoded.data = std::move(values);
    return decoded;
}

Result<std::vector<std::uint8_t>, Error> convert_bits(std::span<const std::uint8_t> data, unsigned from_bits,
                                                      unsigned to_bits, bool pad) {
    std::uint32_t accumulator = 0;
    unsigned bits = 0;
    const std::uint32_t max_value = (1u << to_bits) - 1;
    std::vector<std::uint8_t> out;
    out.reserve(data.size() * from_bits / to_bits + 1);
    for (std::uint8_t value : data) {
        if ((value >> from_bits) != 0) return fail(Error::InvalidValue);
        // The mask drops bits that were written long ago. Between 5 and 8 bits at most 12 bits
        // matter at once: those still waiting plus one new value.
        accumulator = ((accumulator << from_bits) | value) & 0xffffff;
        bits += from_bits;
        // One value can complete two groups: going from 8 to 5 bits, 4 waiting bits and a new byte
        // make 12, which gives two groups and leaves 2 bits.
        while (bits >= to_bits) {
            bits -= to_bits;
            out.push_back(static_cast<std::uint8_t>((accumulator >> bits) & max_value));
        }
    }
    // The byte 0xff gives 31 and leaves three one bits, which padding turns into 28. Going back,
    // 31 and 28 give 0xff and two zero bits, which pass. A leftover of from_bits or more means a
    // whole input group was superfluous.
    if (pad) {
        if (bits > 0) out.push_back(static_cast<std::uint8_t>((accumulator << (to_bits - bits)) & max_value));
    } else if (bits >= from_bits || ((accumulator << (to_bits - bits)) & max_value) != 0) {
        return fail(Error::InvalidPadding);
    }
    return out;
}

Result<std::string, Error> encode_bytes(std::string_view hrp, std::span<const std::uint8_t> bytes,
                                        std::size_t max_length) {
    // Every byte fits 8 bits and padding is on, so the errors a caller sees come from encode.
    auto groups = convert_bits(bytes, 8, 5, true);
    if (!groups) return fail(groups.error());
    return encode(hrp, *groups, max_length);
}

Result<DecodedBytes, Error> decode_bytes(std::string_view text, std::size_t max_length) {
    auto decoded = decode(text, max_length);
    if (!decoded) return fail(decoded.error());
    // A text with a correct checksum can still fail here, with InvalidPadding, when its groups do
    // not end as padded bytes do.
    auto bytes = convert_bits(decoded->data, 5, 8, false);
    if (!bytes) return fail(bytes.error());
    return DecodedBytes{std::move(decoded->hrp), std::move(*bytes)};
}

}  // namespace bantrel::bech32
