// A small std::expected stand-in for C++20: an operation yields either a value
// or an error, never both.
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace bantrel {

// Wraps an error in a type of its own, so a Result can tell it from a value even when both have
// the same type: for Result<int, int>, returning 5 holds a value and returning fail(5) holds an
// error.
template <class E>
struct Unexpected {
    E error;
};

// Decays the argument so the wrapper owns its error: a string literal is kept as const char*,
// which the constructor of Result below can still turn into an E of std::string.
template <class E>
Unexpected<std::decay_t<E>> fail(E&& error) {
    return {std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    // The is_same_v test keeps this template from taking over when a non-const Result is copied,
    // where U&& would match better than the copy constructor.
    template <class U = T,
              class = std::enable_if_t<std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, Result>>>
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}

    template <class G>
    Result(Unexpected<G> unexpected) : state_(std::in_place_index<1>, std::move(unexpected.error)) {}

    bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T& value() & {
        // With NDEBUG the assert is gone, and std::get throws std::bad_variant_access instead.
        assert(has_value());
        return std::get<0>(state_);
    }
    const T& value() const& {
        assert(has_value());
        return std::get<0>(state_);
    }
    T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(state_));
    }

    E& error() & {
        assert(!has_value());
        return std::get<1>(state_);
    }
    const E& error() const& {
        assert(!has_value());
        return std::get<1>(state_);
    }
    E&& error() && {
        assert(!has_value());
        return std::get<1>(std::move(state_));
    }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

private:
    // Index 0 is the value and index 1 the error; access goes by index because T and E may be the
    // same type.
    std::variant<T, E> state_;
};

// Result of an operation that yields nothing on success.
struct Ok {
    friend bool operator==(Ok, Ok) = default;
};

}  // namespace bantrel
