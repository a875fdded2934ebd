// Lower-case hex of bytes, for comparing with the documented values.
#pragma once

#include <cstdint>
#include <span>
#include <string>

inline std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (auto b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}
