// The lock that makes one signer the owner of a socket path: a file beside
// the socket ("<path>.lock"), locked with flock for as long as the signer
// runs. Two signers started at once on a stale socket would otherwise both
// find it dead, and the second would remove the first one's new socket.
#pragma once

#include <bantrel/result.hpp>

#include <string>

namespace bantrel::signer {

std::string lock_path_for(const std::string& socket_path);

class SocketLock {
public:
    // Takes the lock without waiting. Fails when another process holds it
    // ("... is taken by another signer ..."), or when the lock file is not a
    // regular file of this user.
    static Result<SocketLock, std::string> acquire(const std::string& socket_path);

    SocketLock(SocketLock&& other) noexcept;
    SocketLock& operator=(SocketLock&&) = delete;
    SocketLock(const SocketLock&) = delete;
    ~SocketLock();  // releases the lock; the file stays, so no one locks a file that is being removed

private:
    explicit SocketLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace bantrel::signer
