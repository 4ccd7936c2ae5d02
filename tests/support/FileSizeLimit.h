#pragma once
// While alive, no file of this process may grow beyond the given size, and
// writing past it fails with EFBIG instead of raising SIGXFSZ. Tests run as
// root, where permissions cannot make a write fail; this can.

#include <csignal>
#include <sys/resource.h>

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        struct rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        m_bActive = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_bActive; }

private:
    struct rlimit m_saved = {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_bActive = false;
};
