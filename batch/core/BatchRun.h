#pragma once
// The batch run: translates the job's files one after another into the output
// folder, asking its host about conflicts, stops and failed sentences. The run
// itself happens on whichever thread calls runWorker(); the flags below are
// shared with the thread that asks it to stop.

#include "BatchJob.h"
#include "CodePage.h"
#include "EngineWalk.h"
#include "TextFileCodec.h"

#include <QCoreApplication>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sys/types.h>
#include <utility>

class CBatchFolderSync;
class CBatchLineReader;
class CBatchOutputFile;
class CBatchWorkers;
class CTransEngine;
class IBatchHost;

class CBatchRun
{
    Q_DECLARE_TR_FUNCTIONS(CBatchRun)

public:
    enum RunState : int
    {
        NotStarted = -1,
        Running = 0,
        Stopping = 1,
        Finished = 2
    };

    explicit CBatchRun(IBatchHost& host);
    ~CBatchRun();
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    // Claims the run for a new worker; false while one is running (or claimed).
    bool claim();
    // The worker's whole life: marks itself running, runs, shows the new state.
    // Call claim() first.
    void runWorker();
    // Running -> Stopping. Safe from any thread and from a signal handler.
    void requestStop();

    int RunBatch();
    // 0 failure, 2 success, 1 stopped by the user.
    int TranslateFile(CTransEngine& engine, const QString& source, const QString& output);
    // 1 go on, 0 end this file. line: the sentence's line in the source, from 1.
    int TranslateSentence(const WalkRecord& sentence, int line, QStringView text,
                          CBatchOutputFile& output);
    // 1 go on, 0 stop; the progress of a whole-file translation.
    int OnTransProgress(unsigned total, unsigned done);

    int runState() const { return m_nRunState.load(); }
    bool isRunning() const { return m_bRunning.load() != 0; }
    int nextFile() const { return m_nNextFile.load(); }
    int succeeded() const { return m_nSucceeded.load(); }

    // The statistics text for a finished run; with failed files it does not
    // claim that everything was translated.
    // replacedFiles: outputs where characters the target lacks became "?";
    // undecodedFiles: sources with bytes invalid in their encoding.
    static QString statisticsText(const QString& outDir, int succeeded, int cancelled,
                                  bool saveCompare, int failed = 0, int replacedFiles = 0,
                                  int undecodedFiles = 0);
    // Where a stopped file's translation goes when an older output is kept:
    // "name.partial.txt" beside "name.txt".
    static QString partialPath(const QString& output);

    // Units of lines sent to the engine in one request.
    static constexpr int kBufferUnits = 32768;

    // What a worker of a parallel run is told at each sentence.
    enum class WorkerStep
    {
        GoOn,
        Abandon,  // the result is not wanted
        StopHere, // the run stops in this file: keep what is translated
    };

private:
    friend class CBatchWorkers;
    enum class FileStep
    {
        Next,
        Skipped,
        End, // the run ends with its state
    };
    IBatchHost& m_host;
    std::atomic<int> m_nRunState{NotStarted};
    std::atomic<int> m_bRunning{0};
    std::atomic<int> m_nNextFile{0};
    std::atomic<int> m_nSucceeded{0};

    // Valid while RunBatch runs.
    BatchJob m_job;
    // Per file.
    int m_nSrcCodePage = 0;
    int m_nDstCodePage = 0;
    QByteArray m_lineBreak;
    bool m_bStopConfirmed = false;
    // Sentences of the current file translated, and left out after failing.
    int m_nTranslatedSentences = 0;
    int m_nLeftOutSentences = 0;
    qint64 m_nDone = 0;      // bytes of the source the current-file bar has reached
    int m_nFailed = 0;       // files of this run that failed
    int m_nCurrentFile = 0;  // the source being translated, in the job's order
    QString m_strFailReason; // why the last TranslateFile failed
    // The last file's source bytes read as U+FFFD, and its output's characters written as "?".
    CodePage::Losses m_losses;
    int m_nReplacedFiles = 0;  // outputs of this run with "?" for characters
    int m_nUndecodedFiles = 0; // sources of this run with bytes invalid in their encoding
    using FileId = std::pair<dev_t, ino_t>;
    std::set<FileId> m_sourceIds;

    // While RunBatch runs: the folders of committed outputs, synced later.
    CBatchFolderSync* m_pFolderSync = nullptr;

    // Set on a worker's own run: asked before every sentence.
    std::function<WorkerStep()> m_workerStep;

    // RunBatch with the folders to sync once the outputs are in place.
    int runFiles(CBatchFolderSync& folders);
    FileStep runFile(int k, const QString& name, CBatchWorkers* workers);
    // A new binding for one file, with the run's dictionaries and slow-call question.
    bool loadEngine(CTransEngine& engine);
    // The translation of one file into out; 2 leaves it written but neither
    // synced nor committed when commit is false.
    int translateInto(CTransEngine& engine, const QString& source, const QString& output,
                      CBatchOutputFile& out, bool commit);
    int writeFailed(const QString& output, const CBatchOutputFile& out);
    bool confirmStop();
    int fail(const QString& reason);
    int endStopped(CBatchOutputFile& out, const QString& output, bool replacing);
    // The encoding, byte-order mark and line ends of a source's bytes; sets
    // the file's code pages.
    TextFileFormat sourceFormat(QByteArrayView bytes);
    // A source line for the comparison output.
    QByteArray sourceLine(const QByteArray& line);
    // Text in the target's code page; what it lacks is counted in m_losses.
    QByteArray encodeCounted(QStringView text);
    bool sameFile(const QString& output, const QString& source) const;
    QString chooseOutput(const QString& source);
    QString resolveOutput(const QString& source, const QString& name, bool& skip);
};
