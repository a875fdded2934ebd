// The connections the signer serves at once, oldest first. Past the cap, the
// oldest one still waiting for its request makes room: a flood of idle
// connections cannot keep a real request (or the descriptors) away.
#pragma once

#include "net.hpp"

#include <boost/asio/local/stream_protocol.hpp>

#include <cstddef>
#include <list>
#include <memory>

namespace bantrel::signer {

class ConnectionSlots : public std::enable_shared_from_this<ConnectionSlots> {
public:
    using Socket = net::local::stream_protocol::socket;

    explicit ConnectionSlots(std::size_t max) : max_(max) {}

    // A connection's place; freed when it goes.
    class Slot {
    public:
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&&) = delete;
        ~Slot();
        // Its request has arrived: it is being answered and no longer idle.
        void mark_answering();

    private:
        friend class ConnectionSlots;
        struct Entry {
            std::weak_ptr<Socket> socket;
            bool answering = false;
            bool closed = false;  // closed to make room; its slot already counts as free
        };
        Slot(std::shared_ptr<ConnectionSlots> owner, std::list<Entry>::iterator entry)
            : owner_(std::move(owner)), entry_(entry) {}
        std::shared_ptr<ConnectionSlots> owner_;
        std::list<Entry>::iterator entry_;
    };

    struct Taken {
        std::unique_ptr<Slot> slot;  // null: every slot is answering; the new connection is refused
        bool closed_an_idle_one = false;
        // The first idle one closed since there was room: worth one line in
        // the log, where a flood would write one per connection.
        bool first_while_full = false;
    };

    // A slot for `socket`; when all are taken, the oldest idle connection is
    // closed (its reads end and its coroutine frees its slot).
    Taken take(const std::shared_ptr<Socket>& socket);

    // Connections holding a slot.
    std::size_t open_count() const { return open_; }

private:
    std::size_t max_;
    std::size_t open_ = 0;
    bool full_ = false;
    std::list<Slot::Entry> entries_;  // in the order of arrival, closed ones until their coroutine ends
};

}  // namespace bantrel::signer
