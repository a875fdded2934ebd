// The real bantrel-signer program, run as a child process for a test or a
// bench on a private socket.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bantrel::test {

// Writes `secret_hex` and a line end to the new file `path`, mode 0600, as the
// program demands of a key file.
void write_key_file(const std::string& path, const std::string& secret_hex);

class SignerProcess {
public:
    // Starts the program with `args` and waits for its start-up line (or its
    // end). Its standard error goes to `stderr_path`, or stays this process's
    // when that is empty.
    explicit SignerProcess(const std::vector<std::string>& args, const std::string& stderr_path = "");
    SignerProcess(const SignerProcess&) = delete;
    SignerProcess& operator=(const SignerProcess&) = delete;
    ~SignerProcess();  // kills the program when it still runs

    // The line the program printed when it began listening; empty when it
    // ended instead.
    const std::string& startup_line() const { return startup_line_; }
    bool listening() const { return !startup_line_.empty(); }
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

}  // namespace bantrel::test
