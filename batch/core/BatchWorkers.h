#pragma once
// The workers of a batch run through engine hosts. Each takes the next file
// not yet taken (a bounded distance ahead of the run), translates it with its
// own engine binding into the output's temporary file and keeps what it would
// have told the run's host; a free syncer then brings that file to disk while
// the worker goes on with the next one: with the files translated meanwhile,
// in one group (BatchSyncGroup.h), where their file system allows. The run's own thread follows
// each file in order: it passes those calls on to the host as they come, answers the worker's
// questions from it, and commits the synced output (a rename), so the host hears exactly what a run
// of one file after another says.

#include "BatchRun.h"
#include "IBatchHost.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class CBatchOutputFile;
class CBatchSyncGroup;

class CBatchWorkers
{
public:
    // Files from first on; names are the outputs' names in the output folder.
    CBatchWorkers(CBatchRun& run, const QStringList& names, int first, int jobs);
    ~CBatchWorkers(); // abandons what is not followed yet and waits for the workers
    CBatchWorkers(const CBatchWorkers&) = delete;
    CBatchWorkers& operator=(const CBatchWorkers&) = delete;

    // Whether the binding for file k could be loaded; waits for its worker.
    bool waitLoaded(int k);
    // Passes file k on to the run's host as the worker goes and commits its
    // output. False (nothing said) when the worker did not translate it into
    // output; then the caller does the file itself. stopped: the user stopped
    // the run while following it.
    bool follow(int k, const QString& output, int& result, QString& reason, bool& stopped);
    // The worker's result for k is not wanted.
    void abandon(int k);

    // Called by a worker's host.
    struct Event
    {
        enum Kind
        {
            FileRange,
            FilePosition,
            Notice,
            Question,
        } kind;
        int code = 0; // the notice or question
        qint64 value = 0;
        QString text;
    };
    struct Slot;
    // Takes events, in order, after those the slot holds; wakes the run if asked.
    void post(Slot& slot, std::deque<Event>& events, bool wake);
    PromptAnswer askFor(Slot& slot, BatchQuestion question, const QString& text);
    CBatchRun::WorkerStep step(Slot& slot);

private:
    CBatchRun& m_run;
    QStringList m_outputs; // where each worker writes
    int m_nFirst;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_runWake;    // the run's thread waits on it
    std::condition_variable m_workerWake; // the workers wait on it
    int m_nNext;                          // the next file a worker takes
    int m_nFollowed;                      // the file the run is at
    int m_nAhead;                         // how far beyond it workers may go
    bool m_bQuit = false;
    // Older outputs replaced by a commit, for a worker to close.
    std::vector<int> m_older;
    // Translated files waiting for their sync, in the order they were done:
    // each on its own, or in a group, one group at a time, so that what is
    // done while one is synced waits for the next.
    std::deque<int> m_toSync;
    std::deque<int> m_toGroup;
    bool m_bGroupSyncing = false;
    std::condition_variable m_syncWake; // the syncers wait on it
    int m_nWorkers = 0;
    int m_nIdleSyncers = 0;
    std::vector<std::thread> m_threads;
    std::vector<std::thread> m_syncers;

    void work();
    void syncOutputs();
    // Brings a translated file to disk (when still wanted) and hands it to the run.
    void syncFile(Slot& slot, bool wanted);
    // The same for the files of m_toGroup one syncer took: group holds the wanted ones.
    void syncGroup(const std::vector<Slot*>& slots, CBatchSyncGroup& group);
    void closeOlder();
    void translate(CBatchRun& own, Slot& slot, int k);
};
