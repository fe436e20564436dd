#pragma once
// The layouts' walks jump around memory at a million nodes; asking for what
// a later step needs while the current one waits saves most of the stalls.

namespace corv {

template <class T>
inline void prefetch(const T* p) {
    __builtin_prefetch(p);
}

}  // namespace corv
