// One call of the page's invoke entry point, answered exactly once.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace bantrel::desktop {

using Json = nlohmann::ordered_json;

struct Answer {
    bool success;  // false: the page's promise is rejected with `value`
    Json value;
};

// Delivers the one answer of an invocation. May be used from any thread. An
// invocation dropped without an answer (a command that ended early, the
// runtime shutting down) is rejected, so the page never waits forever.
class Replier {
public:
    using Sink = std::function<void(Answer)>;

    explicit Replier(Sink sink) : sink_(std::move(sink)) {}
    Replier(Replier&& other) noexcept : sink_(std::exchange(other.sink_, nullptr)) {}
    Replier& operator=(Replier&&) = delete;
    Replier(const Replier&) = delete;
    Replier& operator=(const Replier&) = delete;
    ~Replier() {
        if (sink_) answer({false, "the command ended without an answer"});
    }

    void resolve(Json value) { answer({true, std::move(value)}); }
    void reject(std::string text) { answer({false, std::move(text)}); }

private:
    void answer(Answer answer) {
        if (!sink_) return;
        std::exchange(sink_, nullptr)(std::move(answer));
    }

    Sink sink_;
};

struct Invocation {
    std::string cmd;
    Json args;  // an object: the call's named arguments
    Replier reply;
};

// Reads the message the page's entry point posts ({cmd, callback, error,
// ...args}). Nothing when it carries no usable reply ids, since then there is
// no one to answer.
struct InvocationMessage {
    std::string cmd;
    bool cmd_is_text;
    uint32_t callback;
    uint32_t error;
    Json args;
};
std::optional<InvocationMessage> read_invocation_message(std::string_view text);

// The script that hands `value` to the page's reply function "_" + id, or
// warns on the console when that function is gone (the page was reloaded).
std::string reply_script(uint32_t id, const Json& value);

}  // namespace bantrel::desktop
