// How a request address of the custom scheme finds its asset and content type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "assets/asset_table.hpp"

namespace bantrel::desktop {

struct AssetResponse {
    std::string body;
    std::string content_type;
};

// The table key that `address` asks for. `origin` is the scheme and host the
// shell serves ("bantrel://app"); any other address gives the start page's key.
std::string requested_key(std::string_view address, std::string_view origin);

// Decodes %XX escapes and replaces byte sequences that are not UTF-8 with
// U+FFFD; a "%" without two hex digits stays as it is.
std::string percent_decode_lossy(std::string_view text);

// The content type for `bytes` answered to a request for `key`.
std::string content_type_for(std::string_view key, std::string_view bytes);

// The answer to `address`: the entry it names, else its ".html" or
// "/index.html" sibling, else the start page. Nothing only when even the start
// page is missing (or does not unpack).
std::optional<AssetResponse> serve_asset(const AssetTable& table, std::string_view address, std::string_view origin);

}  // namespace bantrel::desktop
