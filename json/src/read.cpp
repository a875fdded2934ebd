#include <bantrel/json/read.hpp>

#include <unordered_map>
#include <utility>
#include <vector>

namespace bantrel::json {
namespace {

// Builds the value from nlohmann's parse events. Each open object keeps an
// index from name to position, so a member is placed (or a repeat replaced)
// without scanning.
class Builder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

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
        const auto found = frame.index.find(name);
        const bool repeated = found != frame.index.end();
        if (observe_) observe_(open_.size(), name, repeated);
        frame.repeat_at = repeated ? found->second : no_repeat;
        frame.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
        return refuse(e.what());
    }

private:
    static constexpr std::size_t no_repeat = static_cast<std::size_t>(-1);

    struct Frame {
        Json* container;
        std::unordered_map<std::string, std::size_t> index;  // objects only
        std::string key;                                      // the member being read
        std::size_t repeat_at = no_repeat;                    // its earlier position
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
        // its scan for an equal name, which the index has already done.
        using Members = Json::object_t::Container;
        Members& members = parent.container->get_ref<Json::object_t&>();
        if (parent.repeat_at != no_repeat) {
            Json& slot = members[parent.repeat_at].second;
            slot = std::move(value);
            return &slot;
        }
        parent.index.emplace(parent.key, members.size());
        members.emplace_back(std::move(parent.key), std::move(value));
        return &members.back().second;
    }

    bool open(Json container) {
        if (open_.size() >= limits_.max_depth) return refuse(too_deep_message(limits_.max_depth));
        Json* placed = place(std::move(container));
        open_.push_back(Frame{placed, {}, {}, no_repeat});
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

Result<Json, std::string> read(std::string_view text, const ReadLimits& limits, const NameObserver& observe) {
    Builder builder(limits, observe);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        if (builder.error.empty()) builder.error = "invalid JSON";
        return fail(std::move(builder.error));
    }
    return std::move(builder.root);
}

}  // namespace bantrel::json
