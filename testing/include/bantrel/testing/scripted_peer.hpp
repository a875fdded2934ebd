// A stand-in for the signer on a Unix socket: it reads each request to its
// end, records it, and then does what its script says with the connection.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bantrel::test {

struct PeerReply {
    enum class Kind {
        answer,  // write `bytes`, then close
        close,   // close without writing anything
        hang,    // keep the connection open, unanswered, until the peer stops
    };
    Kind kind;
    std::string bytes;

    static PeerReply answer(std::string bytes) { return {Kind::answer, std::move(bytes)}; }
    static PeerReply close() { return {Kind::close, {}}; }
    static PeerReply hang() { return {Kind::hang, {}}; }
};

// Serves connections one after another until it is destroyed; the destructor
// also ends a hung connection and removes the socket file.
class ScriptedPeer {
public:
    using Script = std::function<PeerReply(const std::string& request)>;

    ScriptedPeer(std::string socket_path, Script script);
    // The same reply to every request.
    ScriptedPeer(std::string socket_path, PeerReply reply);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::size_t connections() const;
    // Every request read so far, in order.
    std::vector<std::string> requests() const;

private:
    void serve();
    // Waits until `fd` is readable; false when the peer is stopping first.
    bool wait_readable(int fd) const;

    std::string path_;
    Script script_;
    int listen_fd_;
    int stop_fds_[2];
    mutable std::mutex mutex_;
    std::size_t connections_ = 0;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace bantrel::test
