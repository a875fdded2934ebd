/*
 * Reads, creates and appends to files that only their owner may access. Each operation opens the
 * path without following a link at its end, then works on the open descriptor, so swapping the
 * path afterwards does not change which file is used. Reading and appending check the type, owner
 * and mode first; creating sets the mode itself and removes what it made if a later step fails.
 * Writes are reported as done only after fsync.
 */
#include "private_file.hpp"
#include "os_error.hpp"

#include <bantrel/posix_file.hpp>

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bantrel::signer {
namespace {

using posix::FileDescriptor;

// Drops the file type bits and keeps at most four octal digits: 0100644 becomes "0644".
std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Creates the missing directories of `dir`, each with mode 0700.
Result<Ok, std::string> create_directories_private(const std::filesystem::path& dir) {
    // A bare name such as "key" has no parent, so there is nothing to create; this also ends the
    // recursion for relative paths.
    if (dir.empty()) return Ok{};
    struct stat info {};
    // A folder that already exists is accepted with whatever mode it has.
    if (::stat(dir.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return fail(dir.string() + " is not a directory");
        return Ok{};
    }
    if (errno != ENOENT) return fail("cannot inspect " + dir.string() + ": " + os_error(errno));
    // Parents come first, since mkdir makes one level only. EEXIST below is no error: another
    // process may have made the folder since the stat.
    if (auto parent = create_directories_private(dir.parent_path()); !parent) return parent;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return fail("cannot create directory " + dir.string() + ": " + os_error(errno));
    }
    return Ok{};
}

// Checked on the open file, so the answer is about the bytes read or written.
Result<struct stat, std::string> check_private(int fd, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail("cannot inspect " + path + ": " + os_error(errno));
    if (!S_ISREG(info.st_mode)) return fail(path + " is not a regular file");
    if (info.st_uid != ::geteuid()) {
        return fail(path + " belongs to user id " + std::to_string(info.st_uid) + ", not to this user (" +
                    std::to_string(::geteuid()) + ")");
    }
    // One bit for group or others is enough to refuse: 0640 & 077 leaves 040. Modes 0600 and 0400
    // pass.
    if ((info.st_mode & 077) != 0) {
        return fail(path + " is accessible by group or others (mode " + mode_text(info.st_mode) + "); run: chmod 600 " +
                    path);
    }
    return info;
}

// Writes all of `bytes` and waits until they are on disk.
Result<Ok, std::string> write_to_disk(int fd, std::string_view bytes, const std::string& path) {
    if (!posix::write_all(fd, bytes) || ::fsync(fd) != 0) return fail("cannot write " + path + ": " + os_error(errno));
    return Ok{};
}

}  // namespace

void wipe(std::string& secret) {
    // Must come before clear(), which only sets the length to zero and leaves the bytes in memory.
    // A plain memset could be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

Result<std::string, std::string> read_private_file(const std::string& path, std::size_t max_size) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ELOOP) return fail(path + " is a symbolic link; give the key file itself");
        return fail("cannot open " + path + ": " + os_error(error));
    }
    auto info = check_private(fd.get(), path);
    if (!info) return fail(std::move(info.error()));
    // An early answer from the recorded size; the file can still grow, so the loop below has its
    // own bound.
    if (static_cast<std::size_t>(info->st_size) > max_size) {
        return fail(path + " is too large (" + std::to_string(info->st_size) + " bytes)");
    }
    // One byte more than allowed shows an oversized file: with a limit of 100, a 101st byte makes
    // `filled` 101, while exactly 100 bytes end at a read of 0.
    std::string contents(max_size + 1, '\0');
    std::size_t filled = 0;
    while (filled < contents.size()) {
        const ssize_t n = ::read(fd.get(), contents.data() + filled, contents.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because later calls may change errno.
            const int error = errno;
            wipe(contents);
            return fail("cannot read " + path + ": " + os_error(error));
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > max_size) {
        wipe(contents);
        return fail(path + " is too large");
    }
    // Shrinking in place keeps the secret in the one buffer that gets wiped.
    contents.resize(filled);
    return contents;
}

Result<Ok, std::string> create_private_file(const std::string& path, std::string_view contents) {
    if (auto dir = create_directories_private(std::filesystem::path(path).parent_path()); !dir) {
        return dir;
    }
    // O_EXCL makes the check for an existing file and the creation one step, so two runs cannot
    // both create it.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == EEXIST) return fail(path + " already exists; it is not overwritten");
        return fail("cannot create " + path + ": " + os_error(error));
    }
    // Used only after the open above succeeded, so it removes the new file and not one that was
    // there before.
    auto remove_partial = [&](const std::string& message) -> Result<Ok, std::string> {
        ::unlink(path.c_str());
        return fail(message);
    };
    // The umask can only take bits away; this makes the mode exact.
    if (::fchmod(fd.get(), 0600) != 0) return remove_partial("cannot set the mode of " + path);
    if (auto written = write_to_disk(fd.get(), contents, path); !written) return remove_partial(written.error());
    // Closing can still report a failed write, so its result counts too.
    if (!fd.close()) return remove_partial("cannot write " + path + ": " + os_error(errno));
    return Ok{};
}

Result<Ok, std::string> append_private_file(const std::string& path, std::string_view text) {
    if (auto dir = create_directories_private(std::filesystem::path(path).parent_path()); !dir) {
        return dir;
    }
    // 0600 applies only when this call creates the file; an existing one keeps its mode, which is
    // why check_private runs before anything is written.
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ELOOP) return fail(path + " is a symbolic link; it is not written through");
        return fail("cannot open " + path + ": " + os_error(error));
    }
    if (auto info = check_private(fd.get(), path); !info) return fail(std::move(info.error()));
    return write_to_disk(fd.get(), text, path);
}

}  // namespace bantrel::signer
