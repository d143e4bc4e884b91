// Tool arguments read with a default. Conversions and failures are the JSON
// library's own (type error 306 for a container that is not an object, 302
// for a member of an unsuitable type, texts "[json.exception.type_error.NNN]
// ..."), which the dispatcher answers with -32000, with one exception: a
// number read into an integer target must fit it. The library would truncate
// a float (undefined behaviour for 1e300) and wrap an integer; here a value
// outside the target's range throws ArgumentRangeError, "<key> is out of
// range.", answered with -32602.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace swmcp {

class ArgumentRangeError : public std::runtime_error {
public:
    explicit ArgumentRangeError(const std::string& key) : std::runtime_error(key + " is out of range.") {}
};

namespace detail {

// True when the number (of any numeric kind) fits T after truncation
// toward zero; booleans fit every integer target the library converts them to.
template <class T>
bool FitsInteger(const nlohmann::json& value)
{
    constexpr long double low = static_cast<long double>(std::numeric_limits<T>::min());
    constexpr long double high = static_cast<long double>(std::numeric_limits<T>::max());
    if (value.is_number_unsigned())
        return static_cast<long double>(value.get<std::uint64_t>()) <= high;
    if (value.is_number_integer()) {
        const auto v = static_cast<long double>(value.get<std::int64_t>());
        return v >= low && v <= high;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        if (!std::isfinite(v))
            return false;
        const long double whole = std::trunc(static_cast<long double>(v));
        return whole >= low && whole <= high;
    }
    return true;  // not a number: the library's own conversion decides
}

}  // namespace detail

// The member `key` of params as T, or fallback when params is an object
// without it.
template <class T>
T ReadArgument(const nlohmann::json& params, const std::string& key, const T& fallback)
{
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (!params.is_object())
            return params.value(key, fallback);  // throws the library's 306
        const auto it = params.find(key);
        if (it == params.end())
            return fallback;
        if (!detail::FitsInteger<T>(*it))
            throw ArgumentRangeError(key);
        return it->template get<T>();
    } else {
        return params.value(key, fallback);
    }
}

// "params" of a request, an empty object when absent.
inline nlohmann::json ReadParams(const nlohmann::json& request)
{
    return request.value("params", nlohmann::json::object());
}

// True only when value is an object holding key.
inline bool HasArgument(const nlohmann::json& value, const std::string& key)
{
    return value.is_object() && value.contains(key);
}

}  // namespace swmcp
