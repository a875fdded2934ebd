/*
 * Plays a scripted server on a Unix socket, one connection at a time on a single background
 * thread. The thread reads a request up to its end, records it, asks the script for a reply and
 * acts on it. Its waits for input also watch a pipe, which the destructor closes to end the loop.
 * The mutex guards the connection count and the request list, which tests read from other threads.
 */
#include <bantrel/testing/scripted_peer.hpp>

#include <bantrel/testing/sockets.hpp>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace bantrel::test {

ScriptedPeer::ScriptedPeer(std::string socket_path, Script script)
    : path_(std::move(socket_path)), script_(std::move(script)), listen_fd_(listen_at(path_)) {
    if (::pipe2(stop_fds_, O_CLOEXEC) != 0) {
        ::close(listen_fd_);
        throw std::runtime_error("pipe failed");
    }
    // Started last, since serve() uses the pipe and the listening socket at once.
    thread_ = std::thread([this] { serve(); });
}

ScriptedPeer::ScriptedPeer(std::string socket_path, PeerReply reply)
    : ScriptedPeer(std::move(socket_path), [reply = std::move(reply)](const std::string&) { return reply; }) {}

ScriptedPeer::~ScriptedPeer() {
    ::close(stop_fds_[1]);  // the read end now polls readable: stop
    // The thread still uses the descriptors closed below, so it has to end first.
    thread_.join();
    ::close(stop_fds_[0]);
    ::close(listen_fd_);
    ::unlink(path_.c_str());
}

std::size_t ScriptedPeer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

std::vector<std::string> ScriptedPeer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool ScriptedPeer::wait_readable(int fd) const {
    pollfd watched[2] = {{fd, POLLIN, 0}, {stop_fds_[0], POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) return false;
        // The stop is looked at first, so it wins over input that is ready at the same time.
        if (watched[1].revents != 0) return false;
        if (watched[0].revents != 0) return true;
    }
}

void ScriptedPeer::serve() {
    while (wait_readable(listen_fd_)) {
        const int fd = accept_connection(listen_fd_);
        if (fd < 0) continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        std::string request;
        char chunk[65536];
        bool ended = false;
        while (!ended && wait_readable(fd)) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n > 0)
                request.append(chunk, static_cast<std::size_t>(n));
            else
                ended = true;
        }
        if (!ended) {  // stopping while the request was still coming
            ::close(fd);
            return;
        }
        {
            // Recorded before the reply goes out, so a client holding its answer finds its request
            // in requests().
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        const PeerReply reply = script_(request);
        if (reply.kind == PeerReply::Kind::answer) write_all(fd, reply.bytes);
        if (reply.kind == PeerReply::Kind::hang) wait_readable(-1);  // poll skips -1: waits for the stop alone
        ::close(fd);
    }
}

}  // namespace bantrel::test
