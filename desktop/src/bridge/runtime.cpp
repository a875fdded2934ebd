/*
 * Builds the pool under a once-flag, so concurrent first callers share one; teardown stops it
 * before joining.
 */
#include "bridge/runtime.hpp"

#include <algorithm>
#include <thread>

namespace bantrel::desktop {

asio::any_io_executor Runtime::executor() {
    // hardware_concurrency() may return 0 when the count is unknown; the floor still gives two
    // threads.
    std::call_once(start_, [this] { pool_.emplace(std::max(2u, std::thread::hardware_concurrency())); });
    return pool_->get_executor();
}

Runtime::~Runtime() {
    if (pool_) {
        pool_->stop();
        pool_->join();
    }
}

}  // namespace bantrel::desktop
