#pragma once

#include <cstdint>
#include <limits>

namespace imagesaver {

// a·b with 64-bit precision divided by c, rounded to the nearest integer with halves away from
// zero; −1 when c is 0 or the result does not fit in 32 bits. Many measures of the effects are
// defined through this rounding, so it is exact, not an approximation.
inline constexpr int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t num = static_cast<std::int64_t>(a) * b;
    const std::int64_t den = c;
    const bool negative = (num < 0) != (den < 0);
    const std::uint64_t n =
        num < 0 ? 0 - static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num);
    const std::uint64_t d =
        den < 0 ? 0 - static_cast<std::uint64_t>(den) : static_cast<std::uint64_t>(den);
    const std::uint64_t q = (n + d / 2) / d;
    if (q > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1u : 0u))
        return -1;
    return negative ? static_cast<int>(0 - static_cast<std::int64_t>(q)) : static_cast<int>(q);
}

} // namespace imagesaver
