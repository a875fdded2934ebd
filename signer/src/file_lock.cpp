#include "socket_lock.hpp"
#include "os_error.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bantrel::signer {

std::string lock_path_for(const std::string& socket_path) { return socket_path + ".lock"; }

Result<SocketLock, std::string> SocketLock::acquire(const std::string& socket_path) {
    const std::string path = lock_path_for(socket_path);
    // The socket usually lies in /tmp, where anyone may create files: a link
    // planted there is not followed, and a file of another user is not used.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return fail("cannot open the lock file " + path + ": " + os_error(errno));
    }
    SocketLock lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        return fail("the lock file " + path + " is not a file of this user; not using it");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return fail("the socket " + socket_path + " is taken by another signer (it holds " + path +
                        "); stop it first or choose another path with --socket");
        }
        return fail("cannot lock " + path + ": " + os_error(errno));
    }
    return lock;
}

SocketLock::SocketLock(SocketLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SocketLock::~SocketLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace bantrel::signer
