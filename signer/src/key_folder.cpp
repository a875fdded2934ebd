/*
 * Works out the key's folder from the path text alone, then judges it by a single stat: type
 * first, then owner, then permission bits, with the first failed test giving the error.
 */
#include "key_folder.hpp"

#include "os_error.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace bantrel::signer {

std::string key_folder_of(const std::string& key_path) {
    const auto folder = std::filesystem::path(key_path).parent_path();
    // A bare name such as "key" has an empty parent path. stat would answer ENOENT for that and
    // the check below would pass, so the working directory is named instead.
    return folder.empty() ? std::string(".") : folder.string();
}

Result<Ok, std::string> check_key_folder(const std::string& key_path) {
    const std::string folder = key_folder_of(key_path);
    // Followed when it is a link: what counts is the folder the files land in.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno == ENOENT) return Ok{};
        return fail("cannot inspect the key's folder " + folder + ": " + os_error(errno));
    }
    if (!S_ISDIR(info.st_mode)) return fail("the key's folder " + folder + " is not a directory");
    if (info.st_uid != ::geteuid()) {
        return fail("the key's folder " + folder + " belongs to user id " + std::to_string(info.st_uid) +
                    ", not to this user (" + std::to_string(::geteuid()) +
                    "); others could replace the key, the wallet or the payment log: not starting");
    }
    // 022 is the write bit of group and of others: mode 0755 leaves 0 and passes, 0775 leaves 020
    // and is refused.
    if ((info.st_mode & 022) != 0) {
        char mode[8];
        // The mask drops the file type bits, so 040775 is shown as 0775.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return fail("the key's folder " + folder + " may be written by group or others (mode " + mode +
                    "); they could replace the key or empty the payment log and so reset the budget: "
                    "not starting; run: chmod 700 " +
                    folder);
    }
    return Ok{};
}

}  // namespace bantrel::signer
