// Who is on the other end of a Unix socket connection. The socket lives in a
// shared directory, so only the signer's own user may be served.
#pragma once

#include <bantrel/result.hpp>

#include <string>

#include <sys/types.h>

namespace bantrel::signer {

struct PeerCredentials {
    pid_t pid;
    uid_t uid;
    gid_t gid;
};

// The credentials the kernel recorded for the peer of a connected socket.
Result<PeerCredentials, std::string> peer_credentials(int socket_fd);

// Only a process running as the signer's own user may use the signer's key.
bool peer_may_connect(const PeerCredentials& peer, uid_t own_uid);

}  // namespace bantrel::signer
