/*
 * Sets the core size limit to zero and then clears the dumpable flag, stopping at the first call
 * that fails and returning its system error.
 */
#include "dump_protection.hpp"

#include "os_error.hpp"

#include <cerrno>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace bantrel::signer {

Result<Ok, std::string> forbid_core_dumps() {
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) return fail("cannot turn core dumps off: " + os_error(errno));
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return fail("cannot mark the process not dumpable: " + os_error(errno));
    }
    return Ok{};
}

}  // namespace bantrel::signer
