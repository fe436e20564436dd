#pragma once
// The process's resident size and its peak, read from /proc/self/status, and
// restarting the peak from the current size.

#include <cstdio>
#include <cstring>

namespace corv::bench {

// A size field of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; 0 when it
// cannot be read.
inline long status_kib(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    const std::size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0) {
            for (const char* p = line + len; *p; ++p)
                if (*p >= '0' && *p <= '9') kib = kib * 10 + (*p - '0');
            break;
        }
    std::fclose(f);
    return kib;
}

// Restarts the peak resident size from the current one.
inline void reset_peak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

}  // namespace corv::bench
