#include "HostOutput.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <unistd.h>

namespace HostOutput {

namespace {

// One fixed area, so a signal handler never meets a buffer being moved.
constexpr std::size_t kCapacity = 1u << 20;
constexpr std::size_t kEnough = 32u << 10;
// The first write of an answer is small, so the application starts on it
// while the engine goes on; each later one as large as all before, up to kEnough.
constexpr std::size_t kFirst = 4u << 10;
char g_buffer[kCapacity];
std::string g_large;
int g_fd = -1;
// Bytes of whole frames in g_buffer; the handler writes no more than that.
volatile std::sig_atomic_t g_committed = 0;
volatile std::sig_atomic_t g_writing = 0;
long long g_oldestMs = -1;
// Bytes of the current answer written so far.
std::size_t g_nWritten = 0;

long long nowMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

bool writeAll(const char* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE. send may
        // take only part of the data, hence the loop.
        const ssize_t n = ::send(g_fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

bool writeGathered()
{
    g_oldestMs = -1;
    if (g_committed == 0)
        return true;
    g_writing = 1;
    const bool ok = writeAll(g_buffer, std::size_t(g_committed));
    g_nWritten += std::size_t(g_committed);
    g_committed = 0;
    g_writing = 0;
    return ok;
}

void onFatalSignal(int signal)
{
    if (!g_writing && g_committed > 0) {
        std::size_t left = std::size_t(g_committed);
        const char* at = g_buffer;
        while (left > 0) {
            const ssize_t n = ::send(g_fd, at, left, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            at += n;
            left -= std::size_t(n);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void start(int fd)
{
    g_fd = fd;
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL, SIGTERM}) {
        struct sigaction action
        {
        };
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESETHAND restores the default action on entry, so the same signal inside the handler
        // ends the process. SA_NODEFER leaves the signal unblocked, so the final raise acts at
        // once.
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

void add(const std::string& frame)
{
    if (g_oldestMs < 0)
        g_oldestMs = nowMs();
    const std::size_t used = std::size_t(g_committed);
    if (frame.size() > kCapacity - used) {
        writeGathered();
        if (frame.size() > kCapacity) {
            g_writing = 1;
            g_large = frame;
            writeAll(g_large.data(), g_large.size());
            g_writing = 0;
            return;
        }
    }
    const std::size_t at = std::size_t(g_committed);
    std::memcpy(g_buffer + at, frame.data(), frame.size());
    g_committed = std::sig_atomic_t(at + frame.size());
}

bool flush()
{
    const bool ok = writeGathered();
    g_nWritten = 0;
    return ok;
}

bool flushIfStale()
{
    // Enough to be worth a write, or waiting too long: the application works
    // on it while the engine goes on.
    const std::size_t enough = std::clamp(g_nWritten, kFirst, kEnough);
    if (std::size_t(g_committed) >= enough || (g_oldestMs >= 0 && nowMs() - g_oldestMs >= 2))
        return writeGathered();
    return true;
}

} // namespace HostOutput
