// Reading JSON that comes from outside: in time linear in its length and with
// a bound on nesting. nlohmann's own reader finds each member of an ordered
// object by scanning the members before it, so one object with many members
// costs quadratic time; this reader finds them by hashing.
#pragma once

#include <bantrel/result.hpp>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace bantrel::json {

using Json = nlohmann::ordered_json;

struct ReadLimits {
    // Containers open at once, the outermost included. Deeper text is refused
    // so that no later walk over the value (writing it, say) can exhaust the
    // stack.
    std::size_t max_depth = 128;
};

// Told of each member name as it is read: the depth of its object (1 for the
// outermost) and whether the object named it before. The value itself keeps
// a repeated name once, at its first position, with the later value; callers
// that must refuse repeats learn of them here.
using NameObserver = std::function<void(std::size_t depth, const std::string& name, bool repeated)>;

// One JSON text, surrounded by nothing but white space (so holding no NUL
// byte). The error is the reader's message, or one of the texts below.
Result<Json, std::string> read(std::string_view text, const ReadLimits& limits = {}, const NameObserver& observe = {});

// The error for text nested deeper than `max_depth`.
std::string too_deep_message(std::size_t max_depth);

// The error for text holding a NUL byte.
std::string nul_byte_message();

}  // namespace bantrel::json
