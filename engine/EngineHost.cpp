#include "EngineHost.h"

#include "ExeFolder.h"
#include "LogCategories.h"
#include "host/ReadableSoon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr char kHostName[] = "parlex-enginehost";
constexpr int kHostFd = 3;
// Longest wait on the interface thread without turning the event loop.
constexpr int kQuietWaitMs = 20;
// Most answers but a long walk come within this (an opening, a closing, a
// small file's walk).
constexpr int kQuickAnswerUs = 300;

// Host processes alive, and threads of this process looking for an answer.
// A host at work wants a core of its own; a thread that looks where every
// core has a host on it takes one from a host that works for it or another.
std::atomic<int> g_nHosts{0};
std::atomic<int> g_nLooking{0};

// Whether the answer may be looked for before sleeping on it.
bool lookForAnswer(int fd)
{
    static const int cores = int(std::max(1U, std::thread::hardware_concurrency()));
    const bool room = g_nHosts + g_nLooking.fetch_add(1) < cores;
    const bool readable = room && ReadableSoon(fd, kQuickAnswerUs);
    --g_nLooking;
    return readable;
}

std::mutex g_idleMutex;
// Hosts kept between bindings, the most recent last.
std::vector<std::unique_ptr<CEngineHost>> g_idle;
std::size_t g_nIdleLimit = 1;

// PARLEX_ENGINE_HOST (tests, benchmarks), else the program folder, else the
// folder of the running executable.
QByteArray hostPath()
{
    const QByteArray overridden = qgetenv("PARLEX_ENGINE_HOST");
    if (!overridden.isEmpty())
        return overridden;
    const QByteArray inProgram = QFile::encodeName(ExeFolderPath()) + kHostName;
    if (::access(inProgram.constData(), X_OK) == 0)
        return inProgram;
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFile::encodeName(QFileInfo(own).path()) + '/' + kHostName;
}

// A child takes over environment, working folder and resource limits when it starts and does not
// see later changes. Their hash, stored with each host, lets acquire() pass over an idle host that
// was started under other conditions.
std::size_t currentSetting()
{
    std::string all;
    for (char** e = environ; e && *e; ++e) {
        all += *e;
        all += '\n';
    }
    char folder[4096];
    if (::getcwd(folder, sizeof folder))
        all += folder;
    for (int resource : {RLIMIT_FSIZE, RLIMIT_AS, RLIMIT_DATA, RLIMIT_NOFILE, RLIMIT_CPU}) {
        struct rlimit limit
        {
        };
        ::getrlimit(resource, &limit);
        all += '\n' + std::to_string(limit.rlim_cur);
    }
    return std::hash<std::string>{}(all);
}

// While a wait must not take input, input that reaches the event loop anyway
// (posted events pass every flag) is held back and posted again afterwards,
// in its order, as if it had waited in the queue.
class CInputHold : public QObject
{
public:
    CInputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~CInputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        // The receiver may have been destroyed during the wait; its QPointer is then null and the
        // event is dropped. postEvent() takes ownership of the event, hence release().
        for (auto& [receiver, event] : m_held) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            // The event belongs to its sender and ends with this delivery, so a clone is kept.
            m_held.emplace_back(QPointer<QObject>(watched),
                                std::unique_ptr<QEvent>(event->clone()));
            return true;
        default:
            return false;
        }
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

bool onInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

CEngineHost::~CEngineHost()
{
    // An engine closing on its own is let finish: it may be writing its files.
    QElapsedTimer clock;
    clock.start();
    while (m_nOwed > 0 && alive() && clock.elapsed() < EngineWait{}.limitMs) {
        if (m_input.next())
            --m_nOwed;
        else
            pump(100);
    }
    if (m_pid > 0 && !m_bReaped) {
        // A healthy host ends on its own when its socket closes.
        closeSocket();
        for (int i = 0; i < 50 && !m_bReaped; ++i) {
            if (::waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid)
                m_bReaped = true;
            else
                ::usleep(1000);
        }
        if (!m_bReaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_nStatus, 0);
        }
    }
    closeSocket();
    --g_nHosts;
}

std::optional<CEngineHost::LibraryFile> CEngineHost::libraryFile(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return LibraryFile{info.st_dev, info.st_ino, info.st_size,
                       std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

void CEngineHost::noteOpened(const std::string& library)
{
    if (const std::optional<LibraryFile> file = libraryFile(library))
        m_opened[library] = *file;
}

bool CEngineHost::openedAnother(const std::string& library) const
{
    const auto it = m_opened.find(library);
    return it != m_opened.end() && libraryFile(library) != it->second;
}

std::unique_ptr<CEngineHost> CEngineHost::acquire(const EngineWait& wait, QString& error,
                                                  const std::string& library)
{
    const std::size_t setting = currentSetting();
    for (;;) {
        std::unique_ptr<CEngineHost> host;
        {
            std::lock_guard lock(g_idleMutex);
            if (g_idle.empty())
                break;
            host = std::move(g_idle.back());
            g_idle.pop_back();
        }
        // One that failed while closing its last engine is never used again.
        if (host->alive() && host->m_nSetting == setting && !host->openedAnother(library) &&
            host->settle(wait))
            return host;
    }
    return start(error);
}

bool CEngineHost::settle(const EngineWait& wait)
{
    while (m_nOwed > 0) {
        const auto frame = receive(wait);
        if (!frame)
            return false;
        --m_nOwed;
        if (HostProtocol::Reader(*frame).message() != HostProtocol::Message::Result) {
            kill(EngineFault::Garbled);
            return false;
        }
    }
    return alive() && m_input.empty();
}

void CEngineHost::settleIdle(const EngineWait& wait)
{
    std::vector<std::unique_ptr<CEngineHost>> owing;
    {
        std::lock_guard lock(g_idleMutex);
        for (auto it = g_idle.begin(); it != g_idle.end();) {
            if ((*it)->m_nOwed > 0) {
                owing.push_back(std::move(*it));
                it = g_idle.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (std::unique_ptr<CEngineHost>& host : owing) {
        if (host->settle(wait))
            release(std::move(host));
    }
}

void CEngineHost::release(std::unique_ptr<CEngineHost> host)
{
    // Unread input is only expected as the answers owed.
    if (!host || !host->alive() || (host->m_nOwed == 0 && !host->m_input.empty()))
        return;
    std::unique_ptr<CEngineHost> oldest;
    std::lock_guard lock(g_idleMutex);
    if (g_idle.size() >= g_nIdleLimit && !g_idle.empty()) {
        oldest = std::move(g_idle.front());
        g_idle.erase(g_idle.begin());
    }
    if (g_nIdleLimit > 0)
        g_idle.push_back(std::move(host));
}

void CEngineHost::addIdleRoom(int count)
{
    std::vector<std::unique_ptr<CEngineHost>> ended;
    std::lock_guard lock(g_idleMutex);
    g_nIdleLimit = std::size_t(std::max(int(g_nIdleLimit) + count, 0));
    while (g_idle.size() > g_nIdleLimit) {
        ended.push_back(std::move(g_idle.front()));
        g_idle.erase(g_idle.begin());
    }
}

std::unique_ptr<CEngineHost> CEngineHost::start(QString& error)
{
    const QByteArray path = hostPath();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    int childEnd = pair[1];
    if (childEnd == kHostFd) {
        // dup2 onto itself would leave close-on-exec set.
        childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kHostFd + 1);
        ::close(pair[1]);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kHostFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>("--serve"), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(childEnd);
    if (rc != 0) {
        ::close(pair[0]);
        error = QStringLiteral("%1: %2").arg(QFile::decodeName(path),
                                             QString::fromLocal8Bit(std::strerror(rc)));
        qCWarning(lcEngine) << "cannot start the engine host" << error;
        return nullptr;
    }
    std::unique_ptr<CEngineHost> host(new CEngineHost);
    host->m_fd = pair[0];
    host->m_pid = pid;
    ++g_nHosts;
    host->m_nSetting = currentSetting();
    return host;
}

bool CEngineHost::send(const std::string& frame)
{
    if (!alive())
        return false;
    const char* at = frame.data();
    std::size_t left = frame.size();
    while (left > 0) {
        // Never blocking: a walk queued behind one under way is sent while
        // the host writes that one's answers, and a host stuck writing reads
        // nothing, so both ends would wait for each other.
        const ssize_t n = ::send(m_fd, at, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Take the host's output meanwhile, and go on once there is room.
            pollfd p{m_fd, POLLIN | POLLOUT, 0};
            if (::poll(&p, 1, 100) > 0 && (p.revents & ~POLLOUT) && !pump(0))
                return false;
            continue;
        }
        if (n <= 0) {
            pump(0);
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    return true;
}

bool CEngineHost::sendUnawaited(const std::string& frame)
{
    if (!send(frame))
        return false;
    ++m_nOwed;
    return true;
}

// False means that the connection is gone. True does not promise data: a timeout or an interrupted
// poll() gives it as well.
bool CEngineHost::pump(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready <= 0)
        return true;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            m_input.append(chunk, std::size_t(n));
            // A read that does not fill the chunk has emptied the socket for now, which saves
            // another call; exactly 65536 bytes may have more behind them.
            if (std::size_t(n) < sizeof chunk)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The host closed its end: it is ending or has ended.
        closeSocket();
        // A reason already set by kill() is kept: a host stopped for its silence also closes its
        // socket and must not be reported as having died by itself.
        if (m_fault == EngineFault::None)
            m_fault = EngineFault::Died;
        reap();
        return false;
    }
}

// Waits until the socket is readable, the time is up or interrupt() quits the loop. It reads
// nothing itself; receive() calls pump() afterwards.
void CEngineHost::waitInEventLoop(int timeoutMs, bool acceptInput)
{
    QEventLoop loop;
    QSocketNotifier notifier(qintptr(m_fd), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    std::optional<CInputHold> hold;
    // The flag passed to exec() leaves the window system's input in the queue; the hold catches
    // the input events that are posted directly.
    if (!acceptInput)
        hold.emplace();
    m_pLoop = &loop;
    loop.exec(acceptInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    // The loop ends with this function, so interrupt() must not find its address any longer.
    m_pLoop = nullptr;
}

std::optional<std::string_view> CEngineHost::receive(const EngineWait& wait)
{
    const bool eventLoop = onInterfaceThread();
    QElapsedTimer clock;
    clock.start();
    qint64 deadline = std::max(wait.limitMs, 1);
    bool first = true;
    for (;;) {
        if (auto frame = m_input.next())
            return frame;
        if (m_input.broken() && m_fault == EngineFault::None)
            kill(EngineFault::Garbled);
        if (!alive())
            return std::nullopt;
        if (m_bInterrupted) {
            kill(EngineFault::Interrupted);
            return std::nullopt;
        }
        const qint64 left = deadline - clock.elapsed();
        if (left <= 0) {
            const int seconds = int(clock.elapsed() / 1000);
            if (wait.onSlow && !wait.onSlow(seconds)) {
                deadline = clock.elapsed() + std::max(wait.limitMs, 1);
                continue;
            }
            kill(EngineFault::Stopped);
            continue;
        }
        // Most answers come within moments; the event loop is only for the
        // slow ones. A turn of it can lay out and paint a large document, so
        // it is not entered for a wait the user cannot notice.
        if (first || !eventLoop) {
            if (first)
                lookForAnswer(m_fd);
            first = false;
            pump(int(std::min<qint64>(left, eventLoop ? kQuietWaitMs : 100)));
            continue;
        }
        waitInEventLoop(int(left), wait.acceptInput);
        pump(0);
    }
}

// Only sets the flag and wakes the loop; receive() does the killing once waitInEventLoop() has
// returned. Closing the socket here would take it from under the notifier still watching it.
void CEngineHost::interrupt()
{
    m_bInterrupted = true;
    if (m_pLoop)
        m_pLoop->quit();
}

void CEngineHost::kill(EngineFault reason)
{
    if (m_pid <= 0 || m_bReaped) {
        closeSocket();
        return;
    }
    if (m_fault == EngineFault::None)
        m_fault = reason;
    if (reason == EngineFault::Stopped) {
        // A polite end first: the host sends what it had finished.
        ::kill(m_pid, SIGTERM);
        // Up to 20 turns of at most 10 ms, about 200 ms. The loop ends early when pump() sees the
        // host's end and closes the socket.
        for (int i = 0; i < 20 && m_fd >= 0; ++i)
            pump(10);
    }
    // pump() may have reaped the host just now. Its process number is then free for reuse and must
    // not be signalled.
    if (!m_bReaped)
        ::kill(m_pid, SIGKILL);
    closeSocket();
    reap();
}

void CEngineHost::reap()
{
    if (m_pid <= 0 || m_bReaped)
        return;
    // The socket closes as the process ends; its status follows at once.
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(m_pid, &m_nStatus, WNOHANG) == m_pid) {
            m_bReaped = true;
            break;
        }
        ::usleep(1000);
    }
    if (!m_bReaped) {
        ::kill(m_pid, SIGKILL);
        if (::waitpid(m_pid, &m_nStatus, 0) == m_pid)
            m_bReaped = true;
    }
    // Logs only ends that nobody here asked for; kill() sets its reason before it calls this.
    if (m_fault == EngineFault::None || m_fault == EngineFault::Died)
        qCWarning(lcEngine).noquote() << "engine host" << m_pid << "ended:" << faultText();
}

void CEngineHost::closeSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second call harmless: the old number may by then belong to another open file.
    m_fd = -1;
}

QString CEngineHost::faultText() const
{
    switch (m_fault) {
    case EngineFault::None:
        break;
    case EngineFault::StartFailed:
        return QCoreApplication::translate("CEngineHost", "无法启动引擎宿主程序");
    case EngineFault::Stopped:
        return QCoreApplication::translate("CEngineHost", "长时间没有响应，已被停止");
    case EngineFault::Interrupted:
        return QCoreApplication::translate("CEngineHost", "已被中止");
    case EngineFault::Garbled:
        return QCoreApplication::translate("CEngineHost", "返回了无法识别的数据");
    case EngineFault::Died:
        // The status means something only after waitpid() has filled it. A host ended by signal 11
        // is described by that number and the system's name for it, one that exited by its exit
        // code, and one not reaped by the general text below.
        if (m_bReaped && WIFSIGNALED(m_nStatus)) {
            const int signal = WTERMSIG(m_nStatus);
            return QCoreApplication::translate("CEngineHost", "收到信号 %1（%2）")
                .arg(signal)
                .arg(QString::fromLocal8Bit(::strsignal(signal)));
        }
        if (m_bReaped && WIFEXITED(m_nStatus))
            return QCoreApplication::translate("CEngineHost", "退出码 %1")
                .arg(WEXITSTATUS(m_nStatus));
        return QCoreApplication::translate("CEngineHost", "意外结束");
    }
    return QString();
}
