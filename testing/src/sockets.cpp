/*
 * Gives tests both ends of a blocking Unix stream socket. The connection itself frames a message:
 * the sender closes or half-closes, and the reader collects bytes until end of file. Listener runs
 * a caller's function on a thread around a listening socket, Client wraps a connected one with
 * time limits, and round_trip plays a whole exchange from the client's side.
 */
#include <bantrel/testing/sockets.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace bantrel::test {

namespace {

sockaddr_un address_of(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminating null; the zeroed struct and the byte held back provide it.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

}  // namespace

std::size_t open_descriptor_count() {
    std::size_t count = 0;
    // Iterating opens a descriptor of its own, which is counted too, so compare counts from this
    // function only with each other.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

int listen_at(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = address_of(path);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot listen on " + path);
    }
    return fd;
}

int accept_connection(int listen_fd, int wait_ms) {
    if (wait_ms >= 0) {
        pollfd p{listen_fd, POLLIN, 0};
        if (::poll(&p, 1, wait_ms) != 1) return -1;
    }
    return ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

std::optional<std::string> read_to_end(int fd) {
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return bytes;
        // Bytes already read are dropped. A Client's read that runs into its time limit ends here
        // as well.
        if (n < 0) return std::nullopt;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

Listener::Listener(std::string path, std::function<void(int)> serve) : path_(std::move(path)), fd_(listen_at(path_)) {
    thread_ = std::thread([fd = fd_, serve = std::move(serve)] { serve(fd); });
}

Listener::~Listener() {
    // The serve function has to return by itself: nothing here interrupts it, and its descriptor
    // stays open until it has.
    thread_.join();
    ::close(fd_);
    ::unlink(path_.c_str());
}

Client::Client(const std::string& socket_path) {
    const sockaddr_un address = address_of(socket_path);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval guard{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Client::~Client() {
    if (fd_ >= 0) ::close(fd_);
}

void Client::half_close() { ::shutdown(fd_, SHUT_WR); }

std::optional<std::string> round_trip(const std::string& socket_path, std::string_view request) {
    Client client(socket_path);
    if (!client.connected() || !client.send(request)) return std::nullopt;
    // Without the half-close, a server that reads to the end would keep waiting for more of the
    // request.
    client.half_close();
    return client.read_to_end();
}

}  // namespace bantrel::test
