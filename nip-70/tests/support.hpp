// Helpers shared by the signer-client tests: temporary directories, running a
// coroutine to completion, raw socket listeners and counting open descriptors.
#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace bantrel::nip70::testing {

// A fresh directory under /tmp, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs the task on a private io_context until it finishes.
template <class T>
T run(asio::awaitable<T> task) {
    asio::io_context io;
    std::optional<T> out;
    asio::co_spawn(
        io, [&]() -> asio::awaitable<void> { out.emplace(co_await std::move(task)); },
        [](std::exception_ptr e) {
            if (e) std::rethrow_exception(e);
        });
    io.run();
    return std::move(*out);
}

std::size_t open_descriptor_count();

// Blocking socket helpers for the listener side.
int accept_connection(int listen_fd);
// Waits at most `wait_ms` for a connection; -1 when none came.
int accept_connection_within(int listen_fd, int wait_ms);
std::string read_to_end(int fd);
void write_all(int fd, const std::string& bytes);

// A Unix-socket listener at `path` whose `serve` function runs on its own
// thread with the listening descriptor. The destructor joins the thread, then
// closes the socket and removes its file.
class Listener {
public:
    Listener(std::string path, std::function<void(int listen_fd)> serve);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    std::string path_;
    int fd_;
    std::thread thread_;
};

// A listener that, for each of `connections` connections in turn, reads the
// request to its end, hands it to `answer` and writes what that returns.
std::function<void(int)> answer_each(std::function<std::string(const std::string&)> answer,
                                     int connections = 1);

}  // namespace bantrel::nip70::testing
