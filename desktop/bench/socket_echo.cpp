// The floor under the page -> signer -> page round trip: one request over a
// fresh Unix-socket connection to a server that echoes it back, the way the
// signer is spoken to (connect, write, half-close, read to the end), with
// nothing else. Prints the median over many sequential round trips.
//
//   bantrel-desktop-socket-echo <socket path> [round trips] [request bytes]
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A closed-on-every-path descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Zeroing the struct and copying at most one byte less than sun_path holds keeps the path
// null-terminated.
sockaddr_un address_of(const char* path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    return address;
}

// Ends when the other side has shut down writing or closed. A read error also ends it, with the
// bytes so far, which main notices by comparing the echo with its request.
std::string read_to_end(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// A write may take only part: if 300 of 400 bytes go out, the next one starts at offset 300 with
// 100 left.
bool write_all(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the whole request before echoing, so the client can finish writing before it starts to
// read. Closing the peer at the end of each pass is what ends the client's read.
void serve(int listener, int connections) {
    for (int i = 0; i < connections; ++i) {
        Descriptor peer(accept(listener, nullptr, nullptr));
        if (peer.get() < 0) return;
        write_all(peer.get(), read_to_end(peer.get()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <socket path> [round trips] [request bytes]\n", argv[0]);
        return 2;
    }
    const int trips = argc > 2 ? std::atoi(argv[2]) : 1000;
    const std::string request(argc > 3 ? static_cast<size_t>(std::atoi(argv[3])) : 400, 'x');
    const sockaddr_un address = address_of(argv[1]);
    // bind fails if a socket file from an earlier run is still at the path.
    unlink(argv[1]);
    Descriptor listener(socket(AF_UNIX, SOCK_STREAM, 0));
    // Listening starts before the thread and the first connect, so a client that is early waits in
    // the backlog instead of being refused.
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.get(), 16) != 0) {
        std::perror("listen");
        return 1;
    }
    std::thread server(serve, listener.get(), trips);
    std::vector<double> times;
    for (int i = 0; i < trips; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Descriptor client(socket(AF_UNIX, SOCK_STREAM, 0));
        // The half-close must come before the read: the server answers only at the end of the
        // request, so without it both sides would wait forever.
        if (connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            !write_all(client.get(), request) || shutdown(client.get(), SHUT_WR) != 0 ||
            read_to_end(client.get()) != request) {
            std::fprintf(stderr, "round trip %d failed\n", i);
            // Returning here would destroy a thread that is still joinable, which calls
            // std::terminate; std::exit does not unwind this frame.
            std::exit(1);
        }
        // Taken before the client descriptor is closed, so the time covers creating the socket up
        // to checking the echo.
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The server returns after as many connections as the loop made, so this does not wait for
    // another client.
    server.join();
    unlink(argv[1]);
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle times: with 1000 trips, index 500 of
    // the sorted list.
    std::printf("bare Unix-socket echo round trip: median %.3f ms (%d sequential connections of %zu bytes)\n",
                times[times.size() / 2], trips, request.size());
    return 0;
}
