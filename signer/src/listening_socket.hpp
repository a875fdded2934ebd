// The signer's listening socket at a file-system path: claimed from a dead
// predecessor if need be, created with mode 0600, removed again on exit.
#pragma once

#include "file_lock.hpp"

#include <bantrel/posix_file.hpp>
#include <bantrel/result.hpp>

#include <string>

#include <sys/types.h>

namespace bantrel::signer {

class ListeningSocket {
public:
    // Binds and listens at `path`, holding the path's lock (FileLock::for_socket) for
    // as long as this object lives. A socket file left by a signer that is
    // gone is replaced; a locked path, a live listener, or a file that is not
    // a socket is left alone and reported.
    static Result<ListeningSocket, std::string> open(const std::string& path);

    ListeningSocket(ListeningSocket&& other) noexcept;
    ListeningSocket& operator=(ListeningSocket&&) = delete;
    ListeningSocket(const ListeningSocket&) = delete;
    ~ListeningSocket();

    // Hands the descriptor to its new owner (the acceptor); the path is still
    // removed when this object goes.
    int release_fd();
    const std::string& path() const { return path_; }

private:
    ListeningSocket(FileLock lock, std::string path, posix::FileDescriptor fd, dev_t device, ino_t inode);

    FileLock lock_;  // released last, after the path is removed
    std::string path_;
    posix::FileDescriptor fd_;
    dev_t device_;
    ino_t inode_;
};

}  // namespace bantrel::signer
