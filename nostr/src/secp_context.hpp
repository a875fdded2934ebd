// The library's libsecp256k1 context.
#pragma once

#include <secp256k1.h>

namespace bantrel::nostr::detail {

// Created and randomised once on first use, never changed afterwards, so all
// threads may share it (libsecp256k1 only needs exclusive access while
// randomising).
const secp256k1_context* secp_context();

}  // namespace bantrel::nostr::detail
