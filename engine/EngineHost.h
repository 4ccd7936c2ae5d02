#pragma once
// One engine host process as the application sees it: started from the
// program folder with one end of a socket pair, sent frames, and waited for.
// On the interface thread the wait runs the event loop, so windows repaint
// and answer while an engine works; elsewhere it blocks. A host that dies, or
// that the user stops after it stayed silent too long, is reaped and
// described; frames it finished before are still delivered.

#include "host/HostProtocol.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

class QEventLoop;

enum class EngineFault
{
    None,
    StartFailed, // the host could not be started
    Died,        // the host ended on its own: a signal, an abort, an exit
    Stopped,     // the host stayed silent past the limit and was stopped
    Interrupted, // the caller gave up on the call (the user cancelled)
    Garbled,     // the host answered something that makes no sense
};

struct EngineWait
{
    // Longest silence before onSlow is asked.
    int limitMs = 120000;
    // Asked after each limit of silence with the seconds waited: true stops
    // the host, false waits another limit. None: stop at the first limit.
    std::function<bool(int seconds)> onSlow;
    // True: input events are delivered during the wait (the caller filters them).
    bool acceptInput = false;
};

class CEngineHost
{
public:
    ~CEngineHost();
    CEngineHost(const CEngineHost&) = delete;
    CEngineHost& operator=(const CEngineHost&) = delete;

    // A host to use: an idle one kept from an earlier binding (its answers
    // still owed taken first, within wait), or a new one. An idle host that
    // opened library when it was another file is not used: a library stays
    // mapped in its host after its release, so that host would go on running
    // the old one (a program updated under a running one).
    static std::unique_ptr<CEngineHost> acquire(const EngineWait& wait, QString& error,
                                                const std::string& library = {});
    // Keeps a healthy host for a later binding, as many as the limit.
    static void release(std::unique_ptr<CEngineHost> host);
    // One idle host is kept; each batch worker asks room for one more, and
    // gives it back when done (the extra hosts end).
    static void addIdleRoom(int count);

    bool send(const std::string& frame);
    // Sends a request whose answer nobody waits for (a closing): the host
    // serves requests in order, so the answer is taken before the next one's.
    bool sendUnawaited(const std::string& frame);
    // Waits for the answers still owed; false when the host is no longer fit
    // for use (gone, stopped, or it answered something else).
    bool settle(const EngineWait& wait);
    // The idle hosts' owed answers taken, so what the engines did on closing
    // is done; a host that failed meanwhile is ended.
    static void settleIdle(const EngineWait& wait);
    // The next frame (valid until the next receive); nullopt once the host
    // is gone and nothing is left.
    std::optional<std::string_view> receive(const EngineWait& wait);
    // Ends the current wait at once and the host with it; safe from an event
    // handler running inside that wait.
    void interrupt();
    // Ends the host now.
    void kill(EngineFault reason);

    bool alive() const { return m_pid > 0 && m_fd >= 0 && m_fault == EngineFault::None; }
    EngineFault fault() const { return m_fault; }
    // What happened to the host, for a message ("收到信号 11（Segmentation fault）").
    QString faultText() const;
    pid_t pid() const { return m_pid; }
    // The library file this host opened, as it is now.
    void noteOpened(const std::string& library);

private:
    CEngineHost() = default;
    static std::unique_ptr<CEngineHost> start(QString& error);

    // The environment, folder and limits the host started with: a host is
    // only reused where a new one would start the same.
    std::size_t m_nSetting = 0;
    // Answers to unawaited requests that have not come yet.
    int m_nOwed = 0;
    int m_fd = -1;
    pid_t m_pid = -1;
    int m_nStatus = 0;
    bool m_bReaped = false;
    EngineFault m_fault = EngineFault::None;
    bool m_bInterrupted = false;
    QEventLoop* m_pLoop = nullptr;
    HostProtocol::FrameBuffer m_input;
    // The libraries opened here, by path, with the file each path named then.
    struct LibraryFile
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const LibraryFile&) const = default;
    };
    std::map<std::string, LibraryFile> m_opened;
    static std::optional<LibraryFile> libraryFile(const std::string& path);
    bool openedAnother(const std::string& library) const;

    // Reads what is there within timeoutMs; false once the socket closed.
    bool pump(int timeoutMs);
    void waitInEventLoop(int timeoutMs, bool acceptInput);
    void reap();
    void closeSocket();
};
