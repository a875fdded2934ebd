#include <bantrel/json/read.hpp>
#include <bantrel/json/sax.hpp>

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace bantrel::json {
namespace {

using Members = Json::object_t::Container;
constexpr std::size_t no_position = static_cast<std::size_t>(-1);

// Where each name stands among an object's members: an open-addressing table
// of positions, probed linearly and compared against the members themselves,
// so it holds no copy of a name and allocates nothing per member.
class NameIndex {
public:
    std::size_t find(const Members& members, std::string_view name) const {
        if (slots_.empty()) return no_position;
        for (std::size_t slot = hash(name) & mask(); slots_[slot] != 0; slot = (slot + 1) & mask()) {
            const std::size_t position = slots_[slot] - 1;
            if (members[position].first == name) return position;
        }
        return no_position;
    }

    // `position` must hold a name not yet in the index.
    void add(const Members& members, std::size_t position) {
        if ((count_ + 1) * 2 > slots_.size()) grow(members);
        place(members[position].first, position);
        ++count_;
    }

private:
    std::vector<std::size_t> slots_;  // position + 1; 0 is empty
    std::size_t count_ = 0;

    static std::size_t hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
    std::size_t mask() const { return slots_.size() - 1; }

    void place(std::string_view name, std::size_t position) {
        std::size_t slot = hash(name) & mask();
        while (slots_[slot] != 0) slot = (slot + 1) & mask();
        slots_[slot] = position + 1;
    }

    void grow(const Members& members) {
        std::vector<std::size_t> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), 0);
        for (std::size_t entry : old)
            if (entry != 0) place(members[entry - 1].first, entry - 1);
    }
};

// Builds the value from nlohmann's parse events. An open object of many
// members keeps an index from name to position, so a member is placed (or a
// repeat replaced) without scanning them all.
class Builder : public SaxTypes {
public:
    Builder(const ReadLimits& limits, const NameObserver& observe) : limits_(limits), observe_(observe) {}

    Json root;
    std::string error;

    bool null() { return place(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return place(Json(v)) != nullptr; }
    bool number_integer(number_integer_t v) { return place(Json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return place(Json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return place(Json(v)) != nullptr; }
    bool string(string_t& v) { return place(Json(std::move(v))) != nullptr; }
    bool binary(binary_t&) { return refuse("binary values are not JSON"); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name) {
        Frame& frame = open_.back();
        frame.repeat_at = frame.position_of(name);
        if (observe_) observe_(open_.size(), name, frame.repeat_at != no_position);
        frame.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) { return refuse(e.what()); }

private:
    // Most objects are small: their members are scanned, and only an object
    // that grows past this many gets an index.
    static constexpr std::size_t scanned_members = 16;

    struct Frame {
        Json* container;
        NameIndex index;                      // objects of many members only
        std::string key;                      // the member being read
        std::size_t repeat_at = no_position;  // its earlier position

        Members& members() const { return container->get_ref<Json::object_t&>(); }

        std::size_t position_of(const std::string& name) const {
            const Members& all = members();
            if (all.size() > scanned_members) return index.find(all, name);
            for (std::size_t i = 0; i < all.size(); ++i)
                if (all[i].first == name) return i;
            return no_position;
        }

        void add(std::string name, Json value) {
            Members& all = members();
            all.emplace_back(std::move(name), std::move(value));
            if (all.size() == scanned_members + 1) {
                for (std::size_t i = 0; i < all.size(); ++i) index.add(all, i);
            } else if (all.size() > scanned_members + 1) {
                index.add(all, all.size() - 1);
            }
        }
    };

    const ReadLimits& limits_;
    const NameObserver& observe_;
    std::vector<Frame> open_;

    bool refuse(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // Puts a finished or newly opened value where the text has it; its address
    // stays valid while it is open, since its parent grows only after it closes.
    Json* place(Json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& parent = open_.back();
        if (parent.container->is_array()) {
            auto& items = parent.container->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        // ordered_map is a vector of members: appending to it directly skips
        // its scan for an equal name, which key() has already done.
        Members& members = parent.members();
        if (parent.repeat_at != no_position) {
            Json& slot = members[parent.repeat_at].second;
            slot = std::move(value);
            return &slot;
        }
        parent.add(std::move(parent.key), std::move(value));
        return &members.back().second;
    }

    bool open(Json container) {
        if (open_.size() >= limits_.max_depth) return refuse(too_deep_message(limits_.max_depth));
        Json* placed = place(std::move(container));
        open_.push_back(Frame{placed, {}, {}, no_position});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }
};

}  // namespace

std::string too_deep_message(std::size_t max_depth) {
    return "nested deeper than " + std::to_string(max_depth) + " levels";
}

std::string nul_byte_message() { return "a JSON text holds no NUL byte"; }

Result<Json, std::string> read(std::string_view text, const ReadLimits& limits, const NameObserver& observe) {
    // nlohmann's lexer takes a NUL for the end of the text and would accept
    // whatever follows it unread.
    if (text.find('\0') != std::string_view::npos) return fail(nul_byte_message());
    Builder builder(limits, observe);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        if (builder.error.empty()) builder.error = "invalid JSON";
        return fail(std::move(builder.error));
    }
    return std::move(builder.root);
}

}  // namespace bantrel::json
