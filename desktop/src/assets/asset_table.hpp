// The web client's files, carried Brotli-compressed inside the executable.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bantrel::desktop {

struct AssetEntry {
    std::string_view key;  // "/index.html", "/assets/index-XXXX.js", ...
    std::span<const unsigned char> compressed;
};

// An immutable view over a constant list of entries; the table is small, so a
// linear search by exact key is all it needs.
class AssetTable {
public:
    constexpr explicit AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {}

    // The unpacked bytes of `key`, or nothing when the key is absent or its
    // stored bytes do not unpack. Unpacks on every call; nothing is cached.
    std::optional<std::string> get(std::string_view key) const;

    std::span<const AssetEntry> entries() const { return entries_; }

private:
    std::span<const AssetEntry> entries_;
};

// Brotli-decodes one complete stream; nothing when it is not one.
std::optional<std::string> brotli_decompress(std::span<const unsigned char> compressed);

// The table compiled from the web client's build output.
const AssetTable& embedded_assets();

// The program's icons (PNG images, one per size).
const AssetTable& embedded_icons();

}  // namespace bantrel::desktop
