// Small files the program keeps for itself: read without trusting them, and
// replaced whole so that a crash or a full disk never leaves half a file.
#pragma once

#include <bantrel/result.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bantrel::desktop {

// The contents of the regular file at `path`, or nothing when there is none,
// it cannot be read, it is something else (a folder, a pipe) or it holds more
// than `max_bytes`.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes);

// Replaces the file at `path` with `contents` (mode 0600): written to a
// temporary file beside it, flushed to disk, then renamed over it. Missing
// parent folders are created (mode 0700).
Result<Ok, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace bantrel::desktop
