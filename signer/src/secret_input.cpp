#include "secret_input.hpp"

#include "os_error.hpp"
#include "private_file.hpp"

#include <cerrno>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace bantrel::signer {
namespace {

constexpr std::size_t max_line = 4096;

// Echo off on a terminal while it lives.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        active_ = ::tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_) ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

Result<std::string, std::string> read_secret_line(int fd, std::string_view prompt) {
    const bool terminal = ::isatty(fd) == 1;
    // Echo goes off before the prompt shows, so nothing typed after it echoes.
    const EchoOff quiet(terminal ? fd : -1);
    if (terminal) {
        std::fwrite(prompt.data(), 1, prompt.size(), stderr);
        std::fflush(stderr);
    }
    std::string line;
    line.reserve(max_line + 1);  // never reallocated: no stray copy of the secret
    // A byte at a time, so nothing past the line is taken from the input
    // (the next line may be the password) and no buffer keeps a copy.
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            wipe(line);
            return fail("cannot read standard input: " + os_error(errno));
        }
        if (n == 0) {
            if (line.empty()) return fail(std::string("standard input ended before the line"));
            break;
        }
        if (c == '\n') break;
        if (line.size() == max_line) {
            wipe(line);
            return fail(std::string("the line is longer than 4096 bytes"));
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace bantrel::signer
