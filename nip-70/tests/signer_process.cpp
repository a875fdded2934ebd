/*
 * Runs a program as a child process whose standard output comes back through a pipe. The
 * constructor spawns it and blocks until the first line is complete or the pipe ends, and the
 * destructor terminates the child and reaps it. A key file named in the arguments has to be
 * written before the constructor runs.
 */
#include "signer_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace bantrel::nip70::testing {

void write_key_file(const std::string& path, const std::string& secret_hex) {
    // O_EXCL turns an existing file into an error, so mode 0600 is set on a file created here.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    std::string text = secret_hex + "\n";
    bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!whole) throw std::runtime_error("cannot write " + path);
}

SignerProcess::SignerProcess(const std::string& program, const std::vector<std::string>& args) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);

    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_text, which must not grow or shrink before the spawn.
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    output_fd_ = pipe_fds[0];
    if (spawned != 0) {
        pid_ = -1;
        return;
    }
    // With the parent's write end closed, a child that exits early ends the pipe and this loop,
    // leaving first_line_ partial or empty.
    char c;
    while (::read(output_fd_, &c, 1) == 1 && c != '\n') first_line_ += c;
}

SignerProcess::~SignerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    ::close(output_fd_);
}

}  // namespace bantrel::nip70::testing
