// The folder of the key file, which also holds the wallet connection, the
// payment log and the lock: whoever may write in it may replace any of them
// (an emptied payment log resets the budget).
#pragma once

#include <bantrel/result.hpp>

#include <string>

namespace bantrel::signer {

// The folder that holds the key file at `key_path`.
std::string key_folder_of(const std::string& key_path);

// Fine when the folder belongs to this user and neither group nor others may
// write in it, or when it does not exist yet (creating it makes it 0700).
// Otherwise an error naming the folder and the fix.
Result<Ok, std::string> check_key_folder(const std::string& key_path);

}  // namespace bantrel::signer
