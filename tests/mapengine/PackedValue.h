#pragma once
// Test assertions take their arguments by reference, which must not be bound to a member of a
// byte-packed record (it may be misaligned): they are given the member's value instead.

namespace vxtest {

template <typename T> constexpr T packed(T value)
{
    return value;
}

} // namespace vxtest
