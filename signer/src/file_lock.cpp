/*
 * Makes sure one signer at a time uses a socket path or a key, by holding an flock on a file
 * beside it. Both entry points choose a path and the text for a lock already taken, then share
 * acquire(), which opens, checks and locks in that order.
 */
#include "file_lock.hpp"
#include "os_error.hpp"

#include <cerrno>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bantrel::signer {

std::string lock_path_for(const std::string& socket_path) { return socket_path + ".lock"; }

std::string key_lock_path_for(const std::string& key_path) {
    // Depends on the key's directory, not its file name: "/home/u/key" gives
    // "/home/u/signer.lock".
    return (std::filesystem::path(key_path).parent_path() / "signer.lock").string();
}

Result<FileLock, std::string> FileLock::acquire(const std::string& path, std::string taken) {
    // The socket usually lies in /tmp, where anyone may create files: a link
    // planted there is not followed, and a file of another user is not used.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return fail("cannot open the lock file " + path + ": " + os_error(errno));
    }
    FileLock lock(fd);
    struct stat info {};
    // Asks about the open descriptor and not the path, so the file checked is the file locked even
    // if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        return fail("the lock file " + path + " is not a file of this user; not using it");
    }
    // Does not wait: a lock held elsewhere gives EWOULDBLOCK at once, and only that case returns
    // the caller's `taken` text.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return fail(std::move(taken));
        return fail("cannot lock " + path + ": " + os_error(errno));
    }
    return lock;
}

Result<FileLock, std::string> FileLock::for_socket(const std::string& socket_path) {
    const std::string path = lock_path_for(socket_path);
    return acquire(path, "the socket " + socket_path + " is taken by another signer (it holds " + path +
                             "); stop it first or choose another path with --socket");
}

Result<FileLock, std::string> FileLock::for_key(const std::string& key_path) {
    const std::string path = key_lock_path_for(key_path);
    return acquire(path, "another signer is running with the key " + key_path + " (it holds " + path +
                             "); one key has one signer, so that its payments share one budget: stop the "
                             "other signer first");
}

}  // namespace bantrel::signer
