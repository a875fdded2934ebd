// The real signer program, run for a test or a bench on a private socket.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace bantrel::nip70::testing {

// Writes `secret_hex` to `path` with mode 0600, as the signer demands.
void write_key_file(const std::string& path, const std::string& secret_hex);

class SignerProcess {
public:
    // Starts `program` with `args` and waits until it reports that it listens
    // (its first line on standard output) or ends.
    SignerProcess(const std::string& program, const std::vector<std::string>& args);
    ~SignerProcess();  // SIGTERM, then waits for the end
    SignerProcess(const SignerProcess&) = delete;
    SignerProcess& operator=(const SignerProcess&) = delete;

    // The first output line; empty when the program ended without one.
    const std::string& first_line() const { return first_line_; }
    bool listening() const { return first_line_.find("listening") != std::string::npos; }

private:
    pid_t pid_ = -1;
    int output_fd_ = -1;
    std::string first_line_;
};

}  // namespace bantrel::nip70::testing
