#pragma once
// A reader that blocks (on a pipe, say) must fail its test, not hang CTest
// until its timeout: while alive, the process is killed after a few seconds.

#include <unistd.h>

class HangGuard
{
public:
    explicit HangGuard(unsigned seconds = 20) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
