// Locks that make one signer the only one: a file locked with flock for as
// long as the signer runs, released by the kernel however the process ends.
// - beside the socket ("<path>.lock"): two signers started at once on a
//   stale socket would otherwise both find it dead, and the second would
//   remove the first one's new socket;
// - in the key's folder ("signer.lock"): two signers on one key would each
//   spend the whole budget of the one payment log there.
#pragma once

#include <bantrel/posix_file.hpp>
#include <bantrel/result.hpp>

#include <string>
#include <string_view>

namespace bantrel::signer {

std::string lock_path_for(const std::string& socket_path);
std::string key_lock_path_for(const std::string& key_path);

class FileLock {
public:
    // Takes the lock of the socket path without waiting.
    static Result<FileLock, std::string> for_socket(const std::string& socket_path);
    // Takes the lock of the key's folder without waiting.
    static Result<FileLock, std::string> for_key(const std::string& key_path);

    // Going releases the lock; the file stays, so no one locks a file that is
    // being removed.

private:
    // Fails when another process holds it (with `taken` as the message), or
    // when the lock file is not a regular file of this user.
    static Result<FileLock, std::string> acquire(const std::string& path, std::string taken);
    explicit FileLock(int fd) : fd_(fd) {}
    posix::FileDescriptor fd_;
};

}  // namespace bantrel::signer
