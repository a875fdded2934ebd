/*
 * Connects to a Unix stream socket, writes a request, and collects the answer until the other side
 * closes. The end of the request is marked by shutting down the sending half, so half_close must
 * come after the last send and before a read that waits for the answer.
 */
#include "socket_client.hpp"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace bantrel::signer::test {

Client::Client(const std::string& socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct starts zeroed and its last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval guard{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Kept before close can change errno.
        connect_error_ = errno;
        ::close(fd_);
        fd_ = -1;
    }
}

Client::~Client() {
    if (fd_ >= 0) ::close(fd_);
}

bool Client::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

void Client::half_close() {
    ::shutdown(fd_, SHUT_WR);
}

std::optional<std::string> Client::read_to_end() {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n == 0) return text;
        if (n < 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> round_trip(const std::string& socket_path, const std::string& request) {
    Client client(socket_path);
    // A nullopt covers a failed connect, send or read alike; an empty string means a close without
    // an answer.
    if (!client.connected() || !client.send(request)) return std::nullopt;
    client.half_close();
    return client.read_to_end();
}

}  // namespace bantrel::signer::test
