// Talks to a signer socket as a client would: one connection per request,
// half-close, read to the end.
#pragma once

#include <optional>
#include <string>

namespace bantrel::signer::test {

// A connected client socket, closed on destruction. Reads give up after ten
// seconds so that a signer fault fails the test instead of hanging it.
class Client {
public:
    explicit Client(const std::string& socket_path);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client();

    bool connected() const { return fd_ >= 0; }
    int connect_error() const { return connect_error_; }
    bool send(const std::string& bytes);
    void half_close();
    // Reads until the signer closes; nullopt when the read failed.
    std::optional<std::string> read_to_end();

private:
    int fd_ = -1;
    int connect_error_ = 0;
};

// One whole exchange on a fresh connection.
std::optional<std::string> round_trip(const std::string& socket_path, const std::string& request);

}  // namespace bantrel::signer::test
