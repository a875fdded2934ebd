// The types nlohmann's parser names in the events it hands to a handler
// (its SAX interface), for handlers that read JSON without building it all.
#pragma once

#include <nlohmann/json.hpp>

namespace bantrel::json {

struct SaxTypes {
    using Json = nlohmann::ordered_json;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
};

}  // namespace bantrel::json
