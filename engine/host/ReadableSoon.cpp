/*
 * Repeats a non-blocking poll, yielding in between, until it reports something or the time is up.
 */
#include "ReadableSoon.h"

#include <ctime>
#include <poll.h>
#include <sched.h>

bool ReadableSoon(int fd, int microseconds)
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A hangup or a failed poll also counts as readable.
        if (::poll(&p, 1, 0) != 0)
            return true;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long waited =
            (now.tv_sec - start.tv_sec) * 1000000LL + (now.tv_nsec - start.tv_nsec) / 1000;
        // Checked after the poll, so 0 microseconds still gets one look.
        if (waited >= microseconds)
            return false;
        ::sched_yield();
    }
}
