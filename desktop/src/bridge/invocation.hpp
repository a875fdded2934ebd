// One call of the page's invoke entry point, answered exactly once.
#pragma once

#include <bantrel/result.hpp>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// What one message of the page may be: far beyond any real invocation (an
// event to sign is at most what the signer takes, 1 MiB, escaped once more),
// so that a runaway page costs a rejection instead of seconds and memory.
struct InvocationLimits {
    std::size_t max_bytes = 4 * 1024 * 1024;
    std::size_t max_depth = 32;  // containers open at once, the message itself included
};

struct ReplyIds {
    uint32_t callback;
    uint32_t error;
};

// The message the page's entry point posts ({cmd, callback, error, ...args}).
struct InvocationMessage {
    std::string cmd;
    bool cmd_is_text;
    ReplyIds reply;
    Json args;  // an object: every member but cmd, callback and error
};

// A message that is not taken: the text to reject it with, and its reply ids
// when they could be read (without them there is no one to answer).
struct RefusedInvocation {
    std::optional<ReplyIds> reply;
    std::string text;
};

Result<InvocationMessage, RefusedInvocation> read_invocation_message(std::string_view text,
                                                                     const InvocationLimits& limits = {});

// The answer as the entry point's own reply carries it back to the page that
// posted the message: the JSON text [id, value], which the entry point hands
// to the reply function "_" + id.
std::string reply_text(uint32_t id, const Json& value);

// The script that hands `value` to the page's reply function "_" + id, or
// warns on the console when that function is gone; for answers that outlive
// the page that asked (it was reloaded meanwhile).
std::string reply_script(uint32_t id, const Json& value);

}  // namespace bantrel::desktop
