// Blocking Unix-socket helpers for tests: both sides of the signer's
// exchange (one request per connection, ended by a half-close; one answer,
// ended by closing), and counting this process's open descriptors.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace bantrel::test {

std::size_t open_descriptor_count();

// -- the listening side ------------------------------------------------------

// A listening socket bound at `path`; throws when that fails.
int listen_at(const std::string& path);
// The next connection; -1 when none came within `wait_ms` (-1: no limit).
int accept_connection(int listen_fd, int wait_ms = -1);
// Reads until the other side closes or half-closes; nothing when a read failed.
std::optional<std::string> read_to_end(int fd);
// False when the other side went away first (never raises SIGPIPE).
bool write_all(int fd, std::string_view bytes);

// A listener at `path` whose `serve` function runs on its own thread with the
// listening descriptor, for exchanges a ScriptedPeer cannot play. The
// destructor joins the thread, then closes the socket and removes its file.
class Listener {
public:
    Listener(std::string path, std::function<void(int listen_fd)> serve);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    std::string path_;
    int fd_;
    std::thread thread_;
};

// -- the connecting side -----------------------------------------------------

// A connected client socket, closed on destruction. Reads give up after ten
// seconds so that a fault of the other side fails the test instead of hanging it.
class Client {
public:
    explicit Client(const std::string& socket_path);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    bool connected() const { return fd_ >= 0; }
    bool send(std::string_view bytes) { return write_all(fd_, bytes); }
    void half_close();
    std::optional<std::string> read_to_end() { return test::read_to_end(fd_); }

private:
    int fd_ = -1;
};

// One whole exchange on a fresh connection.
std::optional<std::string> round_trip(const std::string& socket_path, std::string_view request);

}  // namespace bantrel::test
