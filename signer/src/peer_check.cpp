/*
 * Asks the kernel which process and user hold the other end of a Unix socket, and compares that
 * user with the signer's own.
 */
#include "peer_check.hpp"
#include "os_error.hpp"

#include <cerrno>

#include <sys/socket.h>

namespace bantrel::signer {

Result<PeerCredentials, std::string> peer_credentials(int socket_fd) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socket_fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return fail("cannot read peer credentials: " + os_error(errno));
    }
    // A different size would mean the struct was not filled as declared.
    if (size != sizeof credentials) return fail(std::string("cannot read peer credentials"));
    return PeerCredentials{credentials.pid, credentials.uid, credentials.gid};
}

bool peer_may_connect(const PeerCredentials& peer, uid_t own_uid) { return peer.uid == own_uid; }

}  // namespace bantrel::signer
