/*
 * Starts the signer as a child process with its standard output on a pipe and its standard error
 * in a file, and exchanges bytes with it over a Unix socket. The constructor returns after the
 * first line of output or the child's end, so a test can connect straight afterwards. The exit
 * status is collected once and kept, which lets stop, wait and the destructor follow one another
 * in any order.
 */
#include "signer_process.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bantrel::signer::test {

SignerProcess::SignerProcess(const std::vector<std::string>& args, const std::string& stderr_path) {
    int pipe_fds[2];
    // Both ends close on exec. The copies made by dup2 do not inherit that flag, so the program
    // keeps only its standard streams.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int stderr_fd =
        ::open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (stderr_fd < 0) throw std::runtime_error("cannot open " + stderr_path);
    std::vector<std::string> argv_text{BANTREL_SIGNER_PROGRAM};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once argv_text is complete, since growing it could move the strings.
    for (auto& arg : argv_text) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        ::dup2(stderr_fd, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    ::close(stderr_fd);
    // With the parent's write end closed, a child that exits early ends the read below instead of
    // leaving it blocked.
    stdout_fd_ = pipe_fds[0];
    char c;
    while (::read(stdout_fd_, &c, 1) == 1) {
        consumed_.push_back(c);
        if (c == '\n') break;
    }
    // Any other first line leaves startup_line_ empty but stays in consumed_ for rest_of_output.
    if (consumed_.find("listening on") != std::string::npos) {
        startup_line_ = consumed_.substr(0, consumed_.find('\n'));
    }
}

SignerProcess::~SignerProcess() {
    // Also reaps the child, so no zombie remains.
    if (!status_) stop(SIGKILL);
    if (stdout_fd_ >= 0) ::close(stdout_fd_);
}

std::string SignerProcess::rest_of_output() {
    std::string text = consumed_;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(stdout_fd_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
}

int SignerProcess::stop(int signal) {
    // Once the child has been reaped its pid may belong to another process, so no signal is sent.
    if (!status_) ::kill(pid_, signal);
    return wait();
}

int SignerProcess::wait() {
    if (!status_) {
        int raw = 0;
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        // Exit code 3 gives 3; death by SIGKILL gives -9.
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    }
    return *status_;
}

Client::Client(const std::string& socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval guard{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Saved before close, which may overwrite errno.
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
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error instead of a SIGPIPE that would end the test.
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
        // A timeout or a reset; what was read so far is dropped.
        if (n < 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<std::string> round_trip(const std::string& socket_path, const std::string& request) {
    Client client(socket_path);
    if (!client.connected() || !client.send(request)) return std::nullopt;
    client.half_close();
    return client.read_to_end();
}

std::string read_text_file(const std::string& path) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

}  // namespace bantrel::signer::test
