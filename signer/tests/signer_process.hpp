// Runs the real bantrel-signer program for a test and talks to it as a client
// would: one connection per request, half-close, read to the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bantrel::signer::test {

class SignerProcess {
public:
    // Starts the program and waits for its start-up line (or its exit).
    SignerProcess(const std::vector<std::string>& args, const std::string& stderr_path);
    SignerProcess(const SignerProcess&) = delete;
    SignerProcess& operator=(const SignerProcess&) = delete;
    ~SignerProcess();

    // The line the program printed when it began listening; empty when it
    // ended instead.
    const std::string& startup_line() const { return startup_line_; }
    // Everything the program printed on standard output (whatever was read while
    // starting included) until it ended; waits for the end.
    std::string rest_of_output();
    // Sends `signal` (when still running) and waits; the exit code, or
    // -signal when the program was killed by a signal.
    int stop(int signal);
    int wait();

private:
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::string consumed_;
    std::string startup_line_;
    std::optional<int> status_;
};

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

std::string read_text_file(const std::string& path);

}  // namespace bantrel::signer::test
