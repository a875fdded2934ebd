// Keeps the key and the wallet secret out of core dumps: a dump is a copy of
// the process's memory, written where others (crash reporters, a shared
// folder) may read it.
#pragma once

#include <bantrel/result.hpp>

#include <string>

namespace bantrel::signer {

// Turns core dumps off for this process (RLIMIT_CORE 0, hard limit too) and
// marks it not dumpable, which also keeps other processes of this user from
// attaching to it or reading its memory through /proc.
Result<Ok, std::string> forbid_core_dumps();

}  // namespace bantrel::signer
