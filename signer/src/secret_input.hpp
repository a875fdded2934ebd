// Reading a secret (a key, a password) from standard input: on a terminal it
// is asked for with a prompt and not echoed, so it shows neither on screen
// nor in the terminal's scroll-back.
#pragma once

#include <bantrel/result.hpp>

#include <string>
#include <string_view>

namespace bantrel::signer {

// One line from `fd` without its line end, at most 4 KiB. When `fd` is a
// terminal, `prompt` is written to standard error first and echo is off while
// the line is typed. An error when the input ended before any byte.
Result<std::string, std::string> read_secret_line(int fd, std::string_view prompt);

}  // namespace bantrel::signer
