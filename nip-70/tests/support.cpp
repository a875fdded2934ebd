/*
 * Gives the tests scratch directories, a descriptor count and blocking Unix-socket peers. A
 * Listener binds its path in the constructor, then hands the listening descriptor to a serve
 * function on a thread of its own. answer_each builds such a function: it accepts, reads until the
 * client half-closes, writes the answer and closes, one connection after another.
 */
#include "support.hpp"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace bantrel::nip70::testing {

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/nip70-test-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// The count includes the descriptor that reads the directory itself, so only the difference
// between two calls means anything.
std::size_t open_descriptor_count() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

int accept_connection(int listen_fd) { return ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC); }

int accept_connection_within(int listen_fd, int wait_ms) {
    pollfd p{listen_fd, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) != 1) return -1;
    return accept_connection(listen_fd);
}

std::string read_to_end(int fd) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a peer that hung up a failed send instead of a SIGPIPE that would end
        // the test process.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

Listener::Listener(std::string path, std::function<void(int)> serve) : path_(std::move(path)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 16) != 0)
        throw std::runtime_error("cannot listen on " + path_);
    thread_ = std::thread([fd = fd_, serve = std::move(serve)] { serve(fd); });
}

Listener::~Listener() {
    // Waits for serve to return, so serve has to end by itself; one still blocked in accept would
    // block this destructor too.
    thread_.join();
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::function<void(int)> answer_each(std::function<std::string(const std::string&)> answer, int connections) {
    return [answer = std::move(answer), connections](int listen_fd) {
        for (int i = 0; i < connections; ++i) {
            int fd = accept_connection(listen_fd);
            if (fd < 0) return;
            write_all(fd, answer(read_to_end(fd)));
            ::close(fd);
        }
    };
}

}  // namespace bantrel::nip70::testing
