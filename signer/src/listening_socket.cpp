#include "listening_socket.hpp"
#include "os_error.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace bantrel::signer {
namespace {

Result<sockaddr_un, std::string> address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return fail("socket path " + path + " is empty or too long for a Unix socket");
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// True when some process accepts connections on the socket file at `path`.
bool someone_listens(const sockaddr_un& address) {
    const posix::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return false;
    const bool connected = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    // Anything but "refused" (say, a permission error) means we cannot tell
    // it is dead, so it is not ours to remove.
    return connected || error != ECONNREFUSED;
}

// Clears the way for bind: nothing at the path, or a dead socket we may remove.
Result<Ok, std::string> clear_stale_socket(const std::string& path, const sockaddr_un& address) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return Ok{};
        return fail("cannot inspect " + path + ": " + os_error(errno));
    }
    if (!S_ISSOCK(info.st_mode)) {
        return fail(path + " exists and is not a socket; not touching it");
    }
    if (someone_listens(address)) {
        std::string owner = info.st_uid == ::geteuid()
                                ? std::string()
                                : " (the socket belongs to user id " + std::to_string(info.st_uid) + ")";
        return fail("another signer is already listening on " + path + owner +
                    "; stop it first or choose another path with --socket");
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return fail("cannot remove the stale socket " + path + ": " + os_error(errno));
    }
    return Ok{};
}

}  // namespace

ListeningSocket::ListeningSocket(FileLock lock, std::string path, posix::FileDescriptor fd, dev_t device, ino_t inode)
    : lock_(std::move(lock)), path_(std::move(path)), fd_(std::move(fd)), device_(device), inode_(inode) {}

ListeningSocket::ListeningSocket(ListeningSocket&& other) noexcept
    : lock_(std::move(other.lock_)),
      path_(std::move(other.path_)),
      fd_(std::move(other.fd_)),
      device_(other.device_),
      inode_(std::exchange(other.inode_, 0)) {
    other.path_.clear();
}

ListeningSocket::~ListeningSocket() {
    fd_.close();
    if (path_.empty()) return;
    // Remove the path only while it still names our socket: a successor may
    // have claimed it after we stopped answering.
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

int ListeningSocket::release_fd() { return fd_.release(); }

Result<ListeningSocket, std::string> ListeningSocket::open(const std::string& path) {
    auto address = address_of(path);
    if (!address) return fail(address.error());
    // Only the holder of the lock may judge the socket stale and replace it.
    auto lock = FileLock::for_socket(path);
    if (!lock) return fail(lock.error());
    if (auto cleared = clear_stale_socket(path, *address); !cleared) return fail(cleared.error());

    posix::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return fail("cannot create a socket: " + os_error(errno));
    // The file gets its mode at bind time, so the umask decides it; setting
    // the mode afterwards would leave a moment in which others could connect.
    // This runs before any other thread exists.
    const mode_t old_mask = ::umask(0177);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    const int bind_error = errno;
    ::umask(old_mask);
    if (bound != 0) {
        if (bind_error == EADDRINUSE) {
            return fail("another signer took " + path + " while this one was starting");
        }
        return fail("cannot bind " + path + ": " + os_error(bind_error));
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return fail("cannot inspect " + path + " after binding: " + os_error(errno));
    }
    const int listening_fd = fd.get();
    ListeningSocket socket(std::move(*lock), path, std::move(fd), info.st_dev, info.st_ino);
    if (::listen(listening_fd, SOMAXCONN) != 0) return fail("cannot listen on " + path + ": " + os_error(errno));
    return socket;
}

}  // namespace bantrel::signer
