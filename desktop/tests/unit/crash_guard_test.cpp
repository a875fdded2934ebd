// When a page whose web process ended is reloaded, and when no more.
#include <gtest/gtest.h>

#include "window/crash_guard.hpp"

namespace {

using bantrel::desktop::CrashGuard;
using namespace std::chrono_literals;

TEST(CrashGuard, StopsReloadingAtTheThirdCrashWithinAMinute) {
    CrashGuard guard;
    const auto t = CrashGuard::Clock::time_point{} + 1h;
    // crash time, reload?
    const std::pair<CrashGuard::Clock::duration, bool> crashes[] = {
        {0s, true},   {10s, true}, {20s, false},  // three within a minute
        {61s, false},                             // 10 s, 20 s and 61 s: still three
        {150s, true},                             // the others are over a minute old
    };
    for (const auto& [at, reload] : crashes) EXPECT_EQ(guard.may_reload_after_crash(t + at), reload) << at.count();
}

TEST(CrashGuard, SpreadOutCrashesAlwaysReloadAndAResetForgetsEarlierOnes) {
    CrashGuard guard({.max_crashes = 2, .window = 10s});
    const auto t = CrashGuard::Clock::time_point{} + 1h;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(guard.may_reload_after_crash(t + i * 10s)) << i;
    EXPECT_FALSE(guard.may_reload_after_crash(t + 45s));
    guard.reset();
    EXPECT_TRUE(guard.may_reload_after_crash(t + 46s));
}

}  // namespace
