/*
 * Reads a bounded regular file through one descriptor, and replaces a file by way of a temporary
 * sibling. A failed read gives nothing, whatever the cause, while a failed write gives a text with
 * the system's reason.
 */
#include "state/state_file.hpp"

#include <bantrel/posix_file.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace bantrel::desktop {

namespace {

using posix::FileDescriptor;

// Reads errno, so call it right after the failing call.
std::string system_error(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // Non-blocking, so that a pipe put in the file's place cannot stall the start.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid()) return std::nullopt;
    struct stat info {};
    // Examines the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (static_cast<std::size_t>(info.st_size) > max_bytes) return std::nullopt;

    std::string contents;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return contents;
        contents.append(buffer, static_cast<std::size_t>(got));
        // The file may have grown since it was measured.
        if (contents.size() > max_bytes) return std::nullopt;
    }
}

Result<Ok, std::string> write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    // The program's own folder is private to the user; the folders above it
    // keep the user's defaults.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // The error is not examined here: if the parents are missing, the mkdir below fails and
        // reports it.
        if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
        // EEXIST is accepted because another process may have created the folder since the check.
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            return fail(system_error("cannot create", folder));
    }

    // Kept in the target's folder because rename() cannot cross file systems. mkstemp fills in the
    // X's in place, so this string then holds the real name.
    std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor file(::mkstemp(temporary.data()));
    if (!file.valid()) return fail(system_error("cannot create a file in", folder));
    // The message arrives already built, so closing and unlinking cannot change the errno it
    // reports.
    const auto discard = [&](std::string message) {
        file.close();
        ::unlink(temporary.c_str());
        return fail(std::move(message));
    };
    if (!posix::write_all(file.get(), contents)) return discard(system_error("cannot write", temporary));
    // Flushed before the rename; otherwise a crash could leave the new name pointing at data that
    // never reached the disk.
    if (::fsync(file.get()) != 0) return discard(system_error("cannot flush", temporary));
    if (!file.close()) return discard(system_error("cannot close", temporary));
    if (::rename(temporary.c_str(), path.c_str()) != 0) return discard(system_error("cannot replace", path));
    return Ok{};
}

}  // namespace bantrel::desktop
