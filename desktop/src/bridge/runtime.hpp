// The shared multi-threaded runtime on which bridge commands run: a thread
// pool that is started the first time work is handed to it.
#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/thread_pool.hpp>

#include <mutex>
#include <optional>

namespace bantrel::desktop {

class Runtime {
public:
    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // Abandons work still waiting and joins the threads: at that point the
    // window is gone and no answer can reach a page any more.
    ~Runtime();

    asio::any_io_executor executor();
    bool started() const { return pool_.has_value(); }

private:
    std::once_flag start_;
    std::optional<asio::thread_pool> pool_;
};

}  // namespace bantrel::desktop
