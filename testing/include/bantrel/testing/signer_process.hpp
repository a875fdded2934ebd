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

// The built program's path, for tests that start it their own way.
const char* signer_program();

// How the program is started, beyond its arguments.
struct SignerLaunch {
    std::optional<std::string> input;    // its standard input's bytes; else this process's
    std::string working_directory = {};  // where it runs; else where this process does
    bool core_dumps = false;             // RLIMIT_CORE at its hard limit, as `ulimit -c unlimited`
};

// The program is killed when the thread that started it ends (the test
// process aborting included), so start it from a thread that outlives it.
class SignerProcess {
public:
    enum class Start { wait, no_wait };

    // Starts the program with `args` and, unless told not to, waits for its
    // start-up line (or its end). Its standard error goes to `stderr_path`, or
    // stays this process's when that is empty.
    explicit SignerProcess(const std::vector<std::string>& args, const std::string& stderr_path = "",
                           Start start = Start::wait, const SignerLaunch& launch = {});
    SignerProcess(const SignerProcess&) = delete;
    SignerProcess& operator=(const SignerProcess&) = delete;
    ~SignerProcess();  // kills the program when it still runs

    // Waits for the start-up line (once): true when the program began
    // listening, false when it ended instead.
    bool await_startup();
    // The line the program printed when it began listening; empty when it
    // ended instead (or has not been waited for).
    const std::string& startup_line() const { return startup_line_; }
    bool listening() const { return !startup_line_.empty(); }
    // Everything the program printed on standard output (whatever was read while
    // starting included) until it ended; waits for the end.
    std::string rest_of_output();
    // Sends `signal` (when still running) and waits; the exit code, or
    // -signal when the program was killed by a signal.
    int stop(int signal);
    int wait();
    pid_t pid() const { return pid_; }
    // Once it has ended: whether the system wrote a core dump of it.
    bool dumped_core() const { return dumped_core_; }

private:
    pid_t pid_ = -1;
    bool dumped_core_ = false;
    int stdout_fd_ = -1;
    std::string consumed_;
    std::string startup_line_;
    bool startup_read_ = false;
    std::optional<int> status_;
};

}  // namespace bantrel::test
