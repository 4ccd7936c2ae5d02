// Batch translation through "parlex --batch" against the bare loop over the
// same files (read, convert, split, translate, convert, write), and against
// the same command with the engine loaded into the program instead of its
// host (the host's cost). One job against the single-core bare loop, then all
// cores and their speed-up. First with an engine that answers at once, where
// the run's own cost shows undiluted; then with the shipped English to
// Simplified Chinese engine, what a user's run costs. Prints the times, their
// spread and their ratios, and whether the run wrote what the bare loop wrote;
// beside them, what the machine allows on all cores: the bare loop on every
// core, and the synced writes alone. The bare loop and the writes alone sync
// their outputs as the run does, in groups with one sync of the file system
// (BatchSyncGroup.h); with one sync per output beside them, for information.

#include "BatchFolderSync.h"
#include "BatchOutputFile.h"
#include "BatchSyncGroup.h"
#include "BenchSupport.h"
#include "BenchText.h"
#include "CodePage.h"
#include "EngineCatalog.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"
#include "WideText.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Repeats one line and cuts the result to exactly size bytes, so the last line may end in
// mid-sentence and without its line end. The reserve has room for one line too many, which spares
// a reallocation on the last append.
QByteArray text(qint64 size)
{
    static const QByteArray line =
        "The batch run reads every line. It splits the sentences and sends them on. "
        "Nothing is kept between files\r\n";
    QByteArray out;
    out.reserve(size + line.size());
    while (out.size() < size)
        out += line;
    out.truncate(size);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Returns the wall time in seconds, with the start and end of the process included, or -1 when the
// command fails. inProcess sets the variable in the child's environment alone, so this program's
// own environment stays as it was for the next run.
double runCommandLine(const QStringList& files, const QString& out, int jobs,
                      bool inProcess = false)
{
    QProcess process;
    if (inProcess) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PARLEX_ENGINE_IN_PROCESS"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
    }
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(PARLEX_BINARY),
                  QStringList{QStringLiteral("--batch"), QStringLiteral("--jobs"),
                              QString::number(jobs), QStringLiteral("--existing"),
                              QStringLiteral("overwrite"), QStringLiteral("-o"), out} +
                      files);
    // The wait has no time limit. It also returns false when the program could not be started, so
    // that case ends here as well.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "parlex --batch failed: %s\n",
                     process.readAllStandardOutput().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

enum class Write
{
    Plain,   // no temporary file, no sync
    PerFile, // each output synced on its own before its rename
    Grouped, // as the run: synced in groups, then renamed
};

// Outputs written but not yet synced and renamed, in their order.
class PendingOutputs
{
public:
    explicit PendingOutputs(CBatchFolderSync& folders) : m_folders(folders) {}
    // Takes out; syncs and renames what is pending once a group is full.
    bool add(std::unique_ptr<CBatchOutputFile> out, const QString& target)
    {
        m_group.add(*out);
        m_files.push_back(std::move(out));
        m_targets.append(target);
        return !m_group.isFull() || commit();
    }
    bool commit()
    {
        m_group.sync();
        bool ok = true;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            ok = m_files[i]->commit() && ok;
            m_folders.committed(m_targets.at(qsizetype(i)));
        }
        m_files.clear();
        m_targets.clear();
        return ok;
    }

private:
    CBatchFolderSync& m_folders;
    CBatchSyncGroup m_group;
    std::vector<std::unique_ptr<CBatchOutputFile>> m_files;
    QStringList m_targets;
};

// What the run must do at the least, with the same safe write (each file's
// bytes synced before its rename, the folder once for many files).
double bareLoop(const QStringList& files, const QString& out, Write mode)
{
    const bool safeWrite = mode != Write::Plain;
    QElapsedTimer timer;
    timer.start();
    CTransEngine engine;
    // The bare loop calls the library itself, not through the engine host.
    qputenv("PARLEX_ENGINE_IN_PROCESS", "1");
    const bool loaded = engine.Load(EngineCatalog::EnToHans);
    qunsetenv("PARLEX_ENGINE_IN_PROCESS");
    if (!loaded)
        return -1;
    // As the run does for every file, here once.
    engine.LoadProfessionalDictionaries(0);
    engine.LoadUserDictionary(0);
    std::vector<char16_t> buffer;
    CBatchFolderSync folders;
    PendingOutputs pending(folders);
    for (const QString& path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray content = in.readAll();
        const QString target = out + QLatin1Char('/') + QFileInfo(path).fileName();
        auto safe = std::make_unique<CBatchOutputFile>(target);
        QFile plain(target);
        safe->deferFolderSync();
        if (safeWrite ? !safe->open() : !plain.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        const auto write = [&](const char* bytes, qsizetype size) {
            if (safeWrite)
                safe->write(QByteArrayView(bytes, size));
            else
                plain.write(bytes, size);
        };
        qsizetype start = 0;
        while (start < content.size()) {
            qsizetype end = content.indexOf('\n', start);
            if (end < 0)
                end = content.size();
            qsizetype length = end - start;
            if (length > 0 && content.at(start + length - 1) == '\r')
                --length;
            CWideText wide;
            wide.SetNarrow(content.constData() + start, int(length), CodePage::Gbk);
            const char16_t* p = wide.GetWide();
            int left = wide.WideLength();
            int state = 0;
            while (left > 0) {
                int n = left;
                if (engine.ExtractSentenceW(p, &n, &state, 0) != 0 || n <= 0)
                    n = left;
                buffer.resize(size_t(8 * n + 1));
                CWideText sentence;
                sentence.SetWide(p, n);
                if (engine.SimpleTransSent(sentence.GetWide(), buffer.data(), 8 * n, 0) == 0) {
                    CWideText translation;
                    translation.SetWide(buffer.data());
                    const char* bytes = translation.ToNarrow(CodePage::Gbk);
                    write(bytes, translation.NarrowLength());
                }
                p += n;
                left -= n;
            }
            write("\r\n", 2);
            start = end + 1;
        }
        if (mode == Write::Grouped) {
            if (!pending.add(std::move(safe), target))
                return -1;
            continue;
        }
        if (safeWrite ? !safe->commit() : !plain.flush())
            return -1;
        if (safeWrite)
            folders.committed(target);
    }
    if (!pending.commit())
        return -1;
    folders.syncAll();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The bare loop on every core: one process a core, each taking every n-th
// file, as the bare loop itself is not known to be safe on two threads.
double bareLoopOnAllCores(const QStringList& files, const QString& out, int cores)
{
    const QString list = out + QStringLiteral(".files");
    QFile listFile(list);
    if (!listFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        listFile.write(files.join(QLatin1Char('\n')).toUtf8()) < 0)
        return -1;
    listFile.close();
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> shares;
    for (int share = 0; share < cores; ++share) {
        shares.push_back(std::make_unique<QProcess>());
        shares.back()->setStandardErrorFile(QProcess::nullDevice());
        shares.back()->start(QCoreApplication::applicationFilePath(),
                             {QStringLiteral("--bare-share"), QString::number(share),
                              QString::number(cores), out, list});
    }
    bool ok = true;
    for (const std::unique_ptr<QProcess>& process : shares)
        ok = process->waitForFinished(-1) && process->exitCode() == 0 && ok;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QFile::remove(list);
    return ok ? seconds : -1;
}

// One process's share of bareLoopOnAllCores.
int bareShare(int share, int shares, const QString& out, const QString& list)
{
    QFile listFile(list);
    if (!listFile.open(QIODevice::ReadOnly))
        return 1;
    const QStringList all = QString::fromUtf8(listFile.readAll()).split(QLatin1Char('\n'));
    QStringList mine;
    for (qsizetype i = share; i < all.size(); i += shares)
        mine.append(all.at(i));
    return bareLoop(mine, out, Write::Grouped) < 0 ? 1 : 0;
}

// Only the synced writes of the outputs, the same bytes as the bare loop
// wrote, on one thread a core: how fast the disk lets them go at all. Grouped:
// the threads hand their files to one syncer, which takes all handed so far
// (up to what a group holds), as the run's syncer does.
double syncedWritesOnAllCores(const QStringList& files, const QString& written, const QString& out,
                              int cores, Write mode)
{
    std::vector<QByteArray> contents;
    for (const QString& path : files) {
        QFile in(written + QLatin1Char('/') + QFileInfo(path).fileName());
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        contents.push_back(in.readAll());
    }
    QElapsedTimer timer;
    timer.start();
    CBatchFolderSync folders;
    std::mutex mutex;
    std::condition_variable handed;
    std::vector<std::pair<std::unique_ptr<CBatchOutputFile>, QString>> toSync;
    int writersLeft = cores;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::thread syncer;
    if (mode == Write::Grouped) {
        syncer = std::thread([&] {
            for (;;) {
                std::vector<std::pair<std::unique_ptr<CBatchOutputFile>, QString>> mine;
                CBatchSyncGroup group;
                {
                    std::unique_lock lock(mutex);
                    handed.wait(lock, [&] { return !toSync.empty() || writersLeft == 0; });
                    if (toSync.empty())
                        return;
                    auto it = toSync.begin();
                    for (; it != toSync.end() && !group.isFull(); ++it) {
                        group.add(*it->first);
                        mine.push_back(std::move(*it));
                    }
                    toSync.erase(toSync.begin(), it);
                }
                group.sync();
                for (auto& [safe, target] : mine) {
                    if (!safe->commit())
                        failed = true;
                    folders.committed(target);
                }
            }
        });
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < cores; ++i) {
        threads.emplace_back([&] {
            for (int k = next++; k < int(files.size()); k = next++) {
                const QString target = out + QLatin1Char('/') + QFileInfo(files.at(k)).fileName();
                auto safe = std::make_unique<CBatchOutputFile>(target);
                safe->deferFolderSync();
                if (!safe->open() || !safe->write(contents[std::size_t(k)])) {
                    failed = true;
                    break;
                }
                if (mode == Write::Grouped) {
                    std::lock_guard lock(mutex);
                    toSync.emplace_back(std::move(safe), target);
                    handed.notify_one();
                    continue;
                }
                if (!safe->commit()) {
                    failed = true;
                    break;
                }
                std::lock_guard lock(mutex);
                folders.committed(target);
            }
            std::lock_guard lock(mutex);
            --writersLeft;
            handed.notify_one();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    if (syncer.joinable())
        syncer.join();
    folders.syncAll();
    return failed ? -1 : double(timer.nsecsElapsed()) / 1e9;
}

// Best and worst of a side's rounds.
struct Times
{
    double best = 1e9;
    double worst = 0;
    void add(double seconds)
    {
        if (seconds < 0) {
            best = -1;
            return;
        }
        if (best >= 0)
            best = std::min(best, seconds);
        worst = std::max(worst, seconds);
    }
};

// The files of the two output folders whose bytes differ.
int differences(const QStringList& files, const QString& one, const QString& other)
{
    int differ = 0;
    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        QFile a(one + QLatin1Char('/') + name);
        QFile b(other + QLatin1Char('/') + name);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) ||
            a.readAll() != b.readAll())
            ++differ;
    }
    return differ;
}

void report(const char* what, const QStringList& files, const QString& root, int rounds)
{
    const QString cliOut = root + QStringLiteral("/cli");
    const QString bareOut = root + QStringLiteral("/bare");
    const QString eachOut = root + QStringLiteral("/bare-each");
    const QString plainOut = root + QStringLiteral("/plain");
    const QString allBareOut = root + QStringLiteral("/bare-all");
    const QString writesOut = root + QStringLiteral("/writes");
    const QString writesEachOut = root + QStringLiteral("/writes-each");
    for (const QString& folder :
         {cliOut, bareOut, eachOut, plainOut, allBareOut, writesOut, writesEachOut})
        QDir().mkpath(folder);
    // The machine is shared: every side takes its turn in each round, and
    // the best of the rounds counts.
    const int cores = QThread::idealThreadCount();
    Times cli;
    Times local;
    Times all;
    Times bare;
    Times bareEach;
    Times plain;
    Times allBare;
    Times writes;
    Times writesEach;
    for (int round = 0; round < rounds; ++round) {
        local.add(runCommandLine(files, cliOut, 1, true));
        cli.add(runCommandLine(files, cliOut, 1));
        bare.add(bareLoop(files, bareOut, Write::Grouped));
        all.add(runCommandLine(files, cliOut, cores));
        bareEach.add(bareLoop(files, eachOut, Write::PerFile));
        plain.add(bareLoop(files, plainOut, Write::Plain));
        // One file cannot be shared out.
        if (files.size() > 1) {
            allBare.add(bareLoopOnAllCores(files, allBareOut, cores));
            writes.add(syncedWritesOnAllCores(files, bareOut, writesOut, cores, Write::Grouped));
            writesEach.add(
                syncedWritesOnAllCores(files, bareOut, writesEachOut, cores, Write::PerFile));
        }
    }
    const int differ = differences(files, cliOut, bareOut);
    const auto ratio = [](const Times& a, const Times& b) {
        return b.best > 0 ? a.best / b.best : 0.0;
    };
    std::printf("%s (best of %d, worst in brackets)\n"
                "  parlex --batch --jobs 1   %8.3f s (%6.3f)\n"
                "  engine in process         %8.3f s (%6.3f)   host ratio %5.2f (target <= 1.1)\n"
                "  bare loop, synced writes  %8.3f s (%6.3f)   ratio %5.2f (target <= 1.2)\n"
                "  bare loop, one sync each  %8.3f s (%6.3f)   ratio %5.2f\n"
                "  bare loop, plain writes   %8.3f s (%6.3f)   ratio %5.2f\n"
                "  parlex --batch --jobs %-3d %8.3f s (%6.3f)   ratio %5.2f, speed-up %5.2f "
                "(target >= %.1f)\n",
                what, rounds, cli.best, cli.worst, local.best, local.worst, ratio(cli, local),
                bare.best, bare.worst, ratio(cli, bare), bareEach.best, bareEach.worst,
                ratio(cli, bareEach), plain.best, plain.worst, ratio(cli, plain), cores, all.best,
                all.worst, ratio(all, bare), ratio(cli, all), 0.7 * cores);
    // Not targets: how far the machine lets a run on all cores go. The
    // speed-up each would give parlex --jobs 1 bounds the one above.
    if (files.size() > 1)
        std::printf("  what the machine allows on %d cores (no target):\n"
                    "    bare loop on every core  %8.3f s (%6.3f)   speed-up over parlex --jobs 1 "
                    "%5.2f, over the bare loop %5.2f\n"
                    "    synced writes alone      %8.3f s (%6.3f)   speed-up over parlex --jobs 1 "
                    "%5.2f\n"
                    "    the same, one sync each  %8.3f s (%6.3f)   speed-up over parlex --jobs 1 "
                    "%5.2f\n",
                    cores, allBare.best, allBare.worst, ratio(cli, allBare), ratio(bare, allBare),
                    writes.best, writes.worst, ratio(cli, writes), writesEach.best,
                    writesEach.worst, ratio(cli, writesEach));
    if (differ > 0)
        std::printf("  OUTPUTS DIFFER from the bare loop's in %d of %d files\n", differ,
                    int(files.size()));
    std::fflush(stdout);
}

// One file for each content, f0000.txt on, in folder.
QStringList writeFiles(const QString& folder, const QList<QByteArray>& contents)
{
    QDir().mkpath(folder);
    QStringList files;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        files.append(folder + QStringLiteral("/f%1.txt").arg(i, 4, 10, QLatin1Char('0')));
        writeFile(files.last(), contents.at(i));
    }
    return files;
}

// English prose for the shipped engine, cut into pieces of about 5 KB at
// paragraph ends, so that each file of a folder has its own text.
QList<QByteArray> prosePieces(int count, qsizetype size)
{
    const QByteArray whole = BenchText::paragraphs(qsizetype(count + 1) * size).toLatin1();
    QList<QByteArray> pieces;
    qsizetype from = 0;
    while (int(pieces.size()) < count && from < whole.size()) {
        qsizetype end = whole.indexOf('\n', from + size);
        end = end < 0 ? whole.size() : end + 1;
        pieces.append(whole.mid(from, end - from));
        from = end;
    }
    return pieces;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && qstrcmp(argv[1], "--bare-share") == 0) {
        QCoreApplication app(argc, argv);
        return bareShare(std::atoi(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]),
                         QString::fromLocal8Bit(argv[5]));
    }
    // The engines run in the host the build made; the program folder here is a temporary one.
    if (qEnvironmentVariableIsEmpty("PARLEX_ENGINE_HOST"))
        qputenv("PARLEX_ENGINE_HOST", PARLEX_ENGINE_HOST_PATH);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("1000 files: parlex --batch against the bare single-core loop (ratio <= 1.2),\n"
                "and with all %d cores a speed-up >= 0.7 x cores over one job\n",
                QThread::idealThreadCount());
    {
        TestProgramFolder program;
        if (!program.installEngine(EngineCatalog::EnToHans, {QStringLiteral("log=0")})) {
            std::fprintf(stderr, "cannot install the test engine\n");
            return 1;
        }
        const QStringList small = writeFiles(dir.filePath(QStringLiteral("small")),
                                             QList<QByteArray>(1000, text(5 * 1024)));
        const QString big = dir.filePath(QStringLiteral("big.txt"));
        writeFile(big, text(20 * 1024 * 1024));
        std::printf("\nWith an engine that answers at once (the run's own cost):\n");
        report("1000 files of 5 KB", small, dir.filePath(QStringLiteral("out-small")), 3);
        report("one file of 20 MB", {big}, dir.filePath(QStringLiteral("out-big")), 3);
    }

    QTemporaryDir user;
    BenchSupport::useShippedEngines(user.path());
    const QStringList prose =
        writeFiles(dir.filePath(QStringLiteral("prose")), prosePieces(1000, 5 * 1024));
    const QString bigProse = dir.filePath(QStringLiteral("big-prose.txt"));
    writeFile(bigProse, BenchText::paragraphs(5 * 1024 * 1024).toLatin1());
    std::printf("\nWith the shipped English to Simplified Chinese engine (what a user meets):\n");
    report("1000 files of 5 KB", prose, dir.filePath(QStringLiteral("out-prose")), 3);
    report("one file of 5 MB", {bigProse}, dir.filePath(QStringLiteral("out-big-prose")), 3);
    return 0;
}
