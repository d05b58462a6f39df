#pragma once

#include <type_traits>

namespace tarvo {

// QCoro's Task<T> takes a co_returned non-const lvalue through a forwarding
// overload that moves from it: `co_return m_channels;` hands the list to the
// caller and leaves the member empty, and `co_return shared->result;` gives
// the first of several waiters the result and the others an emptied one.
// `co_return copyOf(x);` hands back a copy and leaves x as it was
// (`scripts/check-idioms` names a co_return of a member, an element or a
// dereferenced value without it). A value that is meant to go uses
// std::move.
template <typename T>
std::remove_cvref_t<T> copyOf(const T &value)
{
    return value;
}

} // namespace tarvo
