// UTF-8 well-formedness check for texts that go into signed events.
#pragma once

#include <string_view>

namespace bantrel::nostr::detail {

// True when text is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace bantrel::nostr::detail
