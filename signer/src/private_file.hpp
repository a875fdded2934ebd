// Reading and creating files that only their owner may see, as a secret key
// needs.
#pragma once

#include <bantrel/result.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace bantrel::signer {

// Reads a regular file of at most `max_size` bytes that belongs to this user
// and that neither group nor others may read, write or search. Symbolic links
// are not followed. Failures carry a message naming the path and the fix.
Result<std::string, std::string> read_private_file(const std::string& path, std::size_t max_size);

// Creates a new file with mode 0600 holding `contents`; never replaces an
// existing file. A missing parent directory is created with mode 0700.
Result<Ok, std::string> create_private_file(const std::string& path, std::string_view contents);

// Appends `text` to a file with the rules of read_private_file, creating it
// (mode 0600) when missing; the bytes are on disk when this returns.
Result<Ok, std::string> append_private_file(const std::string& path, std::string_view text);

// Overwrites the bytes of a string that held a secret before it is released.
void wipe(std::string& secret);

}  // namespace bantrel::signer
