// Answers the web view's requests under the shell's own scheme from memory.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "assets/asset_table.hpp"

namespace bantrel::desktop {

inline constexpr const char* kAppScheme = "bantrel";
inline constexpr const char* kAppOrigin = "bantrel://app";

// Registers the scheme on `context`, secure and CORS-enabled, served from
// `assets` (which must outlive the context).
void register_asset_scheme(WebKitWebContext* context, const AssetTable& assets);

}  // namespace bantrel::desktop
