#include "BatchWorkers.h"

#include "BatchFolderSync.h"
#include "BatchOutputFile.h"
#include "BatchSyncGroup.h"
#include "LogCategories.h"
#include "TransEngine.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A stop request may come from a signal handler, which cannot wake anyone.
constexpr std::chrono::milliseconds kStopPoll{20};
// A worker hands its progress over in bunches: at most this many calls, or
// after this long, so the run shows the file it follows moving.
constexpr std::size_t kEventsPerHandOver = 256;
constexpr std::chrono::milliseconds kHandOverInterval{20};
// Files a worker may take beyond the one followed, per worker.
constexpr int kAheadPerJob = 4;
// And at least this many, so that with few jobs a group of outputs gathers
// while the one before is synced.
constexpr int kAheadForGroups = 32;
// A file taken holds its new output and the older one open until its
// commit; each worker also holds its source and its engine host's socket,
// and the run a few of its own (folder syncs, reports).
constexpr int kDescriptorsPerFile = 2;
constexpr int kDescriptorsPerWorker = 2;
constexpr int kDescriptorsSpare = 32;

int openDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = -1; // the folder's own
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    ::closedir(folder);
    return count;
}

// How far ahead workers may go within the descriptors the process may
// open: beyond them files fail to open ("Too many open files"), as many
// jobs with the usual limit of 1024 did.
int aheadWithinDescriptors(int wanted, int workers)
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const int open = openDescriptors();
    if (open < 0)
        return wanted;
    const long long spare = static_cast<long long>(limit.rlim_cur) - open -
                            static_cast<long long>(workers) * kDescriptorsPerWorker -
                            kDescriptorsSpare;
    // Files open at once: the one followed and those ahead of it.
    const long long ahead = std::max(spare / kDescriptorsPerFile - 1, 1LL);
    if (ahead >= wanted)
        return wanted;
    qCInfo(lcBatch, "at most %lld files ahead instead of %d: %llu descriptors allowed", ahead,
           wanted, static_cast<unsigned long long>(limit.rlim_cur));
    return static_cast<int>(ahead);
}
} // namespace

struct CBatchWorkers::Slot
{
    enum Stage
    {
        Waiting,
        Loaded,
        Missing, // no binding for the direction
    };
    Stage stage = Waiting;
    bool translating = false; // the worker writes the output
    bool done = false;        // the worker, and the syncer, are through with it
    std::atomic<bool> abandoned{false};
    std::atomic<bool> stopHere{false};
    bool answered = false;
    PromptAnswer answer = PromptAnswer::No;
    std::deque<Event> events;
    int result = 0;
    QString reason;
    CodePage::Losses losses;
    int srcCodePage = 0;
    std::unique_ptr<CBatchOutputFile> out;
    // The older output, held open so that the rename over it does not free
    // it: its blocks are given back when a worker closes it, not on the
    // run's thread, which does every rename.
    int older = -1;
};

namespace {

// A worker's host: everything goes to the file's slot, for the run to follow.
class CSlotHost : public IBatchHost
{
public:
    using Event = CBatchWorkers::Event;
    CSlotHost(CBatchWorkers& workers, BatchJob job) : m_workers(workers), m_job(std::move(job)) {}
    ~CSlotHost() override { handOver(); }
    CSlotHost(const CSlotHost&) = delete;
    CSlotHost& operator=(const CSlotHost&) = delete;

    // The file whose slot takes what follows; what the last one was told goes
    // to its own without waking the run, which the file's end wakes anyway (a
    // wake-up of another thread costs the worker as much as a small file's save).
    void setSlot(CBatchWorkers::Slot* slot)
    {
        handOver(false);
        m_pSlot = slot;
    }
    void handOver(bool wake = true)
    {
        if (m_pSlot && !m_events.empty())
            m_workers.post(*m_pSlot, m_events, wake);
        m_events.clear();
        m_lastHandOver = std::chrono::steady_clock::now();
    }

    BatchJob job() override { return m_job; }
    bool askOnExists() override { return true; }
    PromptAnswer ask(BatchQuestion question, const QString& text) override
    {
        handOver();
        return m_workers.askFor(*m_pSlot, question, text);
    }
    void tell(BatchNotice notice, const QString& text) override
    {
        add({Event::Notice, int(notice), 0, text});
    }
    QString chooseOutput(const QString&) override { return QString(); }
    void setOverallRange(int) override {}
    void setOverallPosition(int) override {}
    void setOverallText(const QString&) override {}
    void setCurrentFile(const QString&) override {}
    void setFileRange(qint64 maximum) override { add({Event::FileRange, 0, maximum, QString()}); }
    void setFilePosition(qint64 position) override
    {
        add({Event::FilePosition, 0, position, QString()});
    }
    void setFinishText(int) override {}

private:
    CBatchWorkers& m_workers;
    BatchJob m_job;
    CBatchWorkers::Slot* m_pSlot = nullptr;
    std::deque<Event> m_events;
    std::chrono::steady_clock::time_point m_lastHandOver;

    void add(Event event)
    {
        m_events.push_back(std::move(event));
        if (m_events.size() >= kEventsPerHandOver ||
            std::chrono::steady_clock::now() - m_lastHandOver >= kHandOverInterval)
            handOver();
    }
};

} // namespace

CBatchWorkers::CBatchWorkers(CBatchRun& run, const QStringList& names, int first, int jobs)
    : m_run(run), m_nFirst(first), m_nNext(first), m_nFollowed(first),
      m_nAhead(std::max(kAheadPerJob * jobs, kAheadForGroups))
{
    const int count = int(run.m_job.sources.size());
    for (const QString& name : names)
        m_outputs.append(run.m_job.outDir + name);
    for (int k = first; k < count; ++k)
        m_slots.push_back(std::make_unique<Slot>());
    const int threads = std::min(jobs, count - first);
    m_nWorkers = threads;
    m_nAhead = aheadWithinDescriptors(m_nAhead, threads);
    // Each worker keeps its engine host from file to file.
    CTransEngine::KeepIdleHosts(threads);
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
    // As many syncs at once as when each worker synced its own file, but
    // without the worker waiting for the disk.
    for (int i = 0; i < threads; ++i)
        m_syncers.emplace_back([this] { syncOutputs(); });
}

CBatchWorkers::~CBatchWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_bQuit = true;
    }
    m_workerWake.notify_all();
    m_syncWake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    for (std::thread& thread : m_syncers)
        thread.join();
    closeOlder();
    for (const std::unique_ptr<Slot>& slot : m_slots) {
        if (slot->older >= 0)
            ::close(slot->older);
    }
}

void CBatchWorkers::closeOlder()
{
    std::vector<int> older;
    {
        std::lock_guard lock(m_mutex);
        older.swap(m_older);
    }
    for (const int fd : older)
        ::close(fd);
}

void CBatchWorkers::work()
{
    CSlotHost host(*this, m_run.m_job);
    CBatchRun own(host);
    own.m_job = m_run.m_job;
    own.m_sourceIds = m_run.m_sourceIds;
    own.m_nRunState = CBatchRun::Running;
    const int end = m_nFirst + int(m_slots.size());
    for (;;) {
        int k = 0;
        std::vector<int> older;
        {
            std::unique_lock lock(m_mutex);
            // With no file left to take a worker stays, for the older
            // outputs of the files the run still follows.
            m_workerWake.wait(lock, [&] {
                return m_bQuit || !m_older.empty() ||
                       (m_nNext < end && m_nNext < m_nFollowed + m_nAhead);
            });
            older.swap(m_older);
            if (older.empty()) {
                if (m_bQuit)
                    break;
                k = m_nNext++;
            }
        }
        if (!older.empty()) {
            for (const int fd : older)
                ::close(fd);
            continue;
        }
        Slot& slot = *m_slots[std::size_t(k - m_nFirst)];
        host.setSlot(&slot);
        own.m_workerStep = [this, &slot] { return step(slot); };
        try {
            translate(own, slot, k);
        } catch (...) {
            // Nothing may escape a worker; the file fails.
            std::lock_guard lock(m_mutex);
            slot.result = 0;
            slot.out.reset();
        }
        host.setSlot(nullptr);
        const bool grouped = slot.result == 2 && slot.out && CBatchSyncGroup::joins(*slot.out);
        bool toSync = false;
        bool syncHere = false;
        {
            std::lock_guard lock(m_mutex);
            if (slot.stage == Slot::Waiting)
                slot.stage = Slot::Missing;
            toSync = slot.result == 2 && slot.out && !m_bQuit;
            // No syncer free while other workers translate: the disk is what
            // the run waits for, and going further ahead would only pile up
            // files for it. A lone worker always goes on, and so does any
            // worker whose file waits for a group.
            syncHere =
                toSync && !grouped && m_nWorkers > 1 && int(m_toSync.size()) >= m_nIdleSyncers;
            if (toSync && grouped)
                m_toGroup.push_back(k);
            else if (toSync && !syncHere)
                m_toSync.push_back(k);
            else if (!toSync)
                slot.done = true;
        }
        if (syncHere)
            syncFile(slot, !slot.abandoned);
        else if (toSync)
            m_syncWake.notify_one();
        else
            m_runWake.notify_one();
    }
    // This worker's host ends here, beside the others' rather than one after another.
    CTransEngine::KeepIdleHosts(-1);
}

void CBatchWorkers::syncOutputs()
{
    for (;;) {
        Slot* slot = nullptr;
        bool wanted = false;
        std::vector<Slot*> taken;
        CBatchSyncGroup group;
        {
            std::unique_lock lock(m_mutex);
            ++m_nIdleSyncers;
            const auto groupReady = [&] { return !m_toGroup.empty() && !m_bGroupSyncing; };
            m_syncWake.wait(lock, [&] { return m_bQuit || !m_toSync.empty() || groupReady(); });
            --m_nIdleSyncers;
            if (groupReady()) {
                // Everything done since the last group, up to what one holds;
                // a file nobody follows any more is not worth the disk's time.
                while (!m_toGroup.empty() && !group.isFull()) {
                    Slot* next = m_slots[std::size_t(m_toGroup.front() - m_nFirst)].get();
                    m_toGroup.pop_front();
                    taken.push_back(next);
                    if (!m_bQuit && !next->abandoned)
                        group.add(*next->out);
                }
                m_bGroupSyncing = true;
            } else if (!m_toSync.empty()) {
                slot = m_slots[std::size_t(m_toSync.front() - m_nFirst)].get();
                m_toSync.pop_front();
                wanted = !m_bQuit && !slot->abandoned;
            } else {
                // A group still being synced: its syncer takes the rest after it.
                return;
            }
        }
        if (slot)
            syncFile(*slot, wanted);
        else
            syncGroup(taken, group);
    }
}

void CBatchWorkers::syncGroup(const std::vector<Slot*>& slots, CBatchSyncGroup& group)
{
    group.sync();
    {
        std::lock_guard lock(m_mutex);
        for (Slot* slot : slots)
            slot->done = true;
        m_bGroupSyncing = false;
    }
    m_syncWake.notify_one();
    m_runWake.notify_all();
}

void CBatchWorkers::syncFile(Slot& slot, bool wanted)
{
    // A failed sync shows when the run commits the file, as a failed write;
    // a file nobody follows any more is not worth the disk's time.
    if (wanted)
        slot.out->sync();
    {
        std::lock_guard lock(m_mutex);
        slot.done = true;
    }
    m_runWake.notify_one();
}

void CBatchWorkers::translate(CBatchRun& own, Slot& slot, int k)
{
    CTransEngine engine;
    const bool loaded = own.loadEngine(engine);
    const QString& source = own.m_job.sources.at(k);
    const QString& output = m_outputs.at(k);
    const bool write = loaded && !own.sameFile(output, source);
    {
        std::lock_guard lock(m_mutex);
        slot.stage = loaded ? Slot::Loaded : Slot::Missing;
        slot.translating = write;
    }
    m_runWake.notify_one();
    if (!write || slot.abandoned)
        return;
    auto out = std::make_unique<CBatchOutputFile>(output);
    out->deferFolderSync();
    own.m_nCurrentFile = k;
    const int result = own.translateInto(engine, source, output, *out, false);
    engine.UnloadWithoutWaiting();
    int older = -1;
    if (result == 2) {
        older = ::open(QFile::encodeName(output).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat info;
        if (older >= 0 && (::fstat(older, &info) != 0 || !S_ISREG(info.st_mode))) {
            ::close(older);
            older = -1;
        }
    }
    std::lock_guard lock(m_mutex);
    slot.older = older;
    slot.result = result;
    slot.reason = own.m_strFailReason;
    slot.losses = own.m_losses;
    slot.srcCodePage = own.m_nSrcCodePage;
    slot.out = std::move(out);
}

void CBatchWorkers::post(Slot& slot, std::deque<Event>& events, bool wake)
{
    {
        std::lock_guard lock(m_mutex);
        if (slot.events.empty())
            slot.events.swap(events);
        else
            std::move(events.begin(), events.end(), std::back_inserter(slot.events));
    }
    if (wake)
        m_runWake.notify_one();
}

PromptAnswer CBatchWorkers::askFor(Slot& slot, BatchQuestion question, const QString& text)
{
    std::unique_lock lock(m_mutex);
    slot.events.push_back({Event::Question, int(question), 0, text});
    m_runWake.notify_one();
    m_workerWake.wait(lock, [&] { return slot.answered || m_bQuit || slot.abandoned; });
    if (slot.answered) {
        slot.answered = false;
        return slot.answer;
    }
    // Nobody will follow this file: the answers that end it soonest.
    return question == BatchQuestion::EngineNotResponding ? PromptAnswer::Yes : PromptAnswer::No;
}

CBatchRun::WorkerStep CBatchWorkers::step(Slot& slot)
{
    std::unique_lock lock(m_mutex, std::defer_lock);
    for (;;) {
        if (slot.abandoned)
            return CBatchRun::WorkerStep::Abandon;
        if (slot.stopHere)
            return CBatchRun::WorkerStep::StopHere;
        if (m_run.m_nRunState != CBatchRun::Stopping)
            return CBatchRun::WorkerStep::GoOn;
        // Wait until the user answers whether to stop.
        if (!lock.owns_lock())
            lock.lock();
        if (m_bQuit)
            return CBatchRun::WorkerStep::Abandon;
        m_workerWake.wait_for(lock, kStopPoll);
    }
}

bool CBatchWorkers::waitLoaded(int k)
{
    Slot& slot = *m_slots[std::size_t(k - m_nFirst)];
    std::unique_lock lock(m_mutex);
    m_nFollowed = k;
    m_workerWake.notify_all();
    m_runWake.wait(lock, [&] { return slot.stage != Slot::Waiting || slot.done; });
    return slot.stage == Slot::Loaded;
}

void CBatchWorkers::abandon(int k)
{
    Slot& slot = *m_slots[std::size_t(k - m_nFirst)];
    std::unique_lock lock(m_mutex);
    slot.abandoned = true;
    m_workerWake.notify_all();
    m_runWake.wait(lock, [&] { return slot.done; });
    slot.out.reset();
    // Nothing replaced it: closing it costs nothing.
    if (slot.older >= 0)
        ::close(slot.older);
    slot.older = -1;
}

bool CBatchWorkers::follow(int k, const QString& output, int& result, QString& reason,
                           bool& stopped)
{
    Slot& slot = *m_slots[std::size_t(k - m_nFirst)];
    {
        std::lock_guard lock(m_mutex);
        if (!slot.translating || output != m_outputs.at(k))
            return false;
    }
    IBatchHost& host = m_run.m_host;
    stopped = false;
    for (;;) {
        std::deque<Event> events;
        bool done = false;
        {
            std::unique_lock lock(m_mutex);
            m_runWake.wait_for(lock, kStopPoll, [&] { return !slot.events.empty() || slot.done; });
            events.swap(slot.events);
            done = slot.done;
        }
        for (const Event& event : events) {
            switch (event.kind) {
            case Event::FileRange:
                host.setFileRange(event.value);
                break;
            case Event::FilePosition:
                host.setFilePosition(event.value);
                break;
            case Event::Notice:
                host.tell(BatchNotice(event.code), event.text);
                break;
            case Event::Question: {
                const PromptAnswer answer = host.ask(BatchQuestion(event.code), event.text);
                {
                    std::lock_guard lock(m_mutex);
                    slot.answer = answer;
                    slot.answered = true;
                }
                m_workerWake.notify_all();
                break;
            }
            }
        }
        if (done)
            break;
        if (!stopped && m_run.m_nRunState == CBatchRun::Stopping) {
            // As between two sentences of a run of one file at a time.
            if (m_run.confirmStop()) {
                stopped = true;
                slot.stopHere = true;
            }
            m_workerWake.notify_all();
        }
    }
    result = slot.result;
    reason = slot.reason;
    m_run.m_losses = slot.losses;
    m_run.m_nSrcCodePage = slot.srcCodePage;
    if (result == 2 && !slot.out->commit())
        result = m_run.writeFailed(output, *slot.out);
    slot.out.reset();
    if (slot.older >= 0) {
        {
            std::lock_guard lock(m_mutex);
            m_older.push_back(slot.older);
        }
        slot.older = -1;
        m_workerWake.notify_one();
    }
    if (m_run.m_pFolderSync)
        m_run.m_pFolderSync->committed(output);
    return true;
}
