#pragma once
// The layouts' walks jump around memory at a million nodes; asking for what
// a later step needs while the current one waits saves most of the stalls.

#include <cstddef>
#include <vector>

namespace corv {

template <class T>
inline void prefetch(const T* p) {
    __builtin_prefetch(p);
}

// Element i of v when there is one: a range's begin may lie at the end of
// its table (a node with no entries), where no element may be named.
template <class T>
inline void prefetch(const std::vector<T>& v, std::size_t i) {
    if (i < v.size()) __builtin_prefetch(v.data() + i);
}

}  // namespace corv
