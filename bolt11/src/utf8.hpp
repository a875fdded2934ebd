// UTF-8 well-formedness check for invoice descriptions.
#pragma once

#include <string_view>

namespace bantrel::bolt11::detail {

bool is_valid_utf8(std::string_view text);

}  // namespace bantrel::bolt11::detail
