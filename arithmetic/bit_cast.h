// The bits of a value as another type of the same size, as std::bit_cast gives them. Older standard libraries
// (the libc++ of clang 14, for one) lack std::bit_cast; the compiler's builtin under it is in GCC 11 and
// clang 9 on.
#pragma once

#include <type_traits>

namespace zorvanta {

template <typename To, typename From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}

}  // namespace zorvanta
