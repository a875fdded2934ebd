/*
 * Starts the signer program with fork and execve, its standard output connected to a pipe, and
 * follows it to its end. The constructor prepares descriptors and arguments before the fork, then
 * by default reads the pipe up to the start-up line; later reads continue from there. The exit is
 * collected once and kept in status_, which stop(), wait() and the destructor consult before
 * touching the process.
 */
#include <bantrel/testing/signer_process.hpp>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bantrel::test {

const char* signer_program() { return BANTREL_SIGNER_PROGRAM; }

void write_key_file(const std::string& path, const std::string& secret_hex) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    const std::string text = secret_hex + "\n";
    const bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!whole) throw std::runtime_error("cannot write " + path);
}

SignerProcess::SignerProcess(const std::vector<std::string>& args, const std::string& stderr_path, Start start,
                             const SignerLaunch& launch) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Written whole before the program reads it: inputs are far smaller than
    // a pipe holds.
    int input_fds[2] = {-1, -1};
    if (launch.input) {
        // Nothing reads this pipe yet, so an input beyond its capacity would block the write below
        // for good. Closing the write end afterwards gives the program an end of file after the
        // last byte.
        if (launch.input->size() > 16 * 1024 || ::pipe2(input_fds, O_CLOEXEC) != 0) {
            throw std::runtime_error("cannot make the program's input");
        }
        const bool whole = ::write(input_fds[1], launch.input->data(), launch.input->size()) ==
                           static_cast<ssize_t>(launch.input->size());
        ::close(input_fds[1]);
        if (!whole) throw std::runtime_error("cannot write the program's input");
    }
    int stderr_fd = -1;
    if (!stderr_path.empty()) {
        stderr_fd = ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (stderr_fd < 0) {
            ::close(pipe_fds[0]);
            ::close(pipe_fds[1]);
            throw std::runtime_error("cannot open " + stderr_path);
        }
    }
    // Built before the fork because allocating is not async-signal-safe. The pointers in argv
    // refer into argv_text, which must stay unchanged until execve.
    std::vector<std::string> argv_text{BANTREL_SIGNER_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argv_text.size() + 1);
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    // The child dies with the thread that started it, so an aborted test
    // leaves no signer behind holding the test runner's output pipe. Between
    // fork and exec only async-signal-safe calls.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl; a changed parent pid
        // reveals one that died before.
        if (::getppid() != parent) ::_exit(127);  // the parent is already gone
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        // dup2 leaves close-on-exec off the copy, so the standard streams survive execve while the
        // originals close.
        if (stderr_fd >= 0) ::dup2(stderr_fd, STDERR_FILENO);
        if (input_fds[0] >= 0) ::dup2(input_fds[0], STDIN_FILENO);
        if (!launch.working_directory.empty() && ::chdir(launch.working_directory.c_str()) != 0) ::_exit(127);
        if (launch.core_dumps) {
            rlimit core{};
            ::getrlimit(RLIMIT_CORE, &core);
            core.rlim_cur = core.rlim_max;
            ::setrlimit(RLIMIT_CORE, &core);
        }
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);  // as a shell reports a program it cannot run
    }
    ::close(pipe_fds[1]);
    if (stderr_fd >= 0) ::close(stderr_fd);
    if (input_fds[0] >= 0) ::close(input_fds[0]);
    stdout_fd_ = pipe_fds[0];
    if (pid_ < 0) {
        // A failed fork counts as an ended program. With status_ set, stop() never passes pid -1
        // to kill, which would signal every process it may.
        status_ = 127;
        return;
    }
    if (start == Start::wait) await_startup();
}

bool SignerProcess::await_startup() {
    if (startup_read_) return listening();
    startup_read_ = true;
    char c;
    // One byte at a time, so that nothing after the line end is taken from the pipe.
    while (::read(stdout_fd_, &c, 1) == 1) {
        consumed_.push_back(c);
        if (c == '\n') break;
    }
    if (consumed_.find("listening on") != std::string::npos) {
        startup_line_ = consumed_.substr(0, consumed_.find('\n'));
    }
    return listening();
}

SignerProcess::~SignerProcess() {
    if (!status_) stop(SIGKILL);
    if (stdout_fd_ >= 0) ::close(stdout_fd_);
}

std::string SignerProcess::rest_of_output() {
    await_startup();
    // Starts with the bytes taken while waiting for start-up. Reading to end of file does not reap
    // the process; wait() still has to.
    std::string text = consumed_;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(stdout_fd_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
}

int SignerProcess::stop(int signal) {
    // A reaped pid may already belong to another process, so no signal is sent once status_ is
    // set.
    if (!status_) ::kill(pid_, signal);
    return wait();
}

int SignerProcess::wait() {
    if (!status_) {
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        // An exit code of 1 gives 1; death by SIGKILL, signal 9, gives -9.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
        dumped_core_ = WIFSIGNALED(raw) && WCOREDUMP(raw);
    }
    return *status_;
}

}  // namespace bantrel::test
