#pragma once

#include <string>
#include <system_error>

namespace bantrel::signer {

// What the operating system's error number `error` means, for messages.
inline std::string os_error(int error) { return std::generic_category().message(error); }

}  // namespace bantrel::signer
