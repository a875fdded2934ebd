/*
 * Decides on reloading from a queue of recent crash times, oldest first.
 */
#include "window/crash_guard.hpp"

namespace bantrel::desktop {

bool CrashGuard::may_reload_after_crash(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= limits_.window) recent_.pop_front();
    recent_.push_back(now);
    // With a limit of 3, the third recent crash returns false.
    return recent_.size() < limits_.max_crashes;
}

}  // namespace bantrel::desktop
