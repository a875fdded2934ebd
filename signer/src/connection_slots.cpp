/*
 * Hands out slots up to a cap and, once it is reached, closes the oldest connection still waiting
 * for its request. `open_` counts entries not marked closed, so it drops when an idle one is
 * closed or when its Slot goes, whichever is first. The entry itself stays until then, because the
 * Slot holds an iterator to it.
 */
#include "connection_slots.hpp"

#include <iterator>
#include <utility>

namespace bantrel::signer {

// Moving the pointer leaves the other Slot without an owner, so its destructor returns early and
// the entry is freed once.
ConnectionSlots::Slot::Slot(Slot&& other) noexcept : owner_(std::move(other.owner_)), entry_(other.entry_) {}

ConnectionSlots::Slot::~Slot() {
    if (!owner_) return;
    if (!entry_->closed) --owner_->open_;
    owner_->entries_.erase(entry_);
}

void ConnectionSlots::Slot::mark_answering() { entry_->answering = true; }

ConnectionSlots::Taken ConnectionSlots::take(const std::shared_ptr<Socket>& socket) {
    Taken taken;
    if (open_ < max_) full_ = false;
    if (open_ >= max_) {
        for (Slot::Entry& entry : entries_) {
            if (entry.answering || entry.closed) continue;
            if (const auto idle = entry.socket.lock()) {
                error_code ignored;
                idle->close(ignored);
            }
            entry.closed = true;
            --open_;
            taken.closed_an_idle_one = true;
            // True only for the first closing since a call found room; `full_` stays set until
            // then.
            taken.first_while_full = !full_;
            full_ = true;
            break;
        }
        if (!taken.closed_an_idle_one) return taken;
    }
    entries_.push_back(Slot::Entry{socket, false, false});
    ++open_;
    taken.slot.reset(new Slot(shared_from_this(), std::prev(entries_.end())));
    return taken;
}

}  // namespace bantrel::signer
