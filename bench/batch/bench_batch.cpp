// Batch translation through "parlex --batch" against the bare loop over the
// same files (read, convert, split, translate, convert, write), with an engine
// that answers at once; and against the same command with the engine loaded
// into the program instead of its host (the host's cost). One job against the
// single-core bare loop, then all cores and their speed-up. Prints the times
// and their ratios.

#include "BatchFolderSync.h"
#include "BatchOutputFile.h"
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
#include <cstdio>
#include <vector>

namespace {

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
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "parlex --batch failed: %s\n",
                     process.readAllStandardOutput().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// What the run must do at the least, with the same safe write (each file's
// bytes synced before its rename, the folder once for many files).
double bareLoop(const QStringList& files, const QString& out, bool safeWrite)
{
    QElapsedTimer timer;
    timer.start();
    CTransEngine engine;
    // The bare loop calls the library itself, not through the engine host.
    qputenv("PARLEX_ENGINE_IN_PROCESS", "1");
    const bool loaded = engine.Load(EngineCatalog::EnToHans);
    qunsetenv("PARLEX_ENGINE_IN_PROCESS");
    if (!loaded)
        return -1;
    std::vector<char16_t> buffer;
    CBatchFolderSync folders;
    for (const QString& path : files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray content = in.readAll();
        const QString target = out + QLatin1Char('/') + QFileInfo(path).fileName();
        CBatchOutputFile safe(target);
        QFile plain(target);
        safe.deferFolderSync();
        if (safeWrite ? !safe.open() : !plain.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        const auto write = [&](const char* bytes, qsizetype size) {
            if (safeWrite)
                safe.write(QByteArrayView(bytes, size));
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
        if (safeWrite ? !safe.commit() : !plain.flush())
            return -1;
        if (safeWrite)
            folders.committed(target);
    }
    folders.syncAll();
    return double(timer.nsecsElapsed()) / 1e9;
}

void report(const char* what, const QStringList& files, const QString& root)
{
    const QString cliOut = root + QStringLiteral("/cli");
    const QString bareOut = root + QStringLiteral("/bare");
    const QString plainOut = root + QStringLiteral("/plain");
    QDir().mkpath(cliOut);
    QDir().mkpath(bareOut);
    QDir().mkpath(plainOut);
    // The machine is shared: the best of three for each.
    const int cores = QThread::idealThreadCount();
    double cli = 1e9;
    double local = 1e9;
    double all = 1e9;
    for (int round = 0; round < 3; ++round) {
        local = std::min(local, runCommandLine(files, cliOut, 1, true));
        cli = std::min(cli, runCommandLine(files, cliOut, 1));
        all = std::min(all, runCommandLine(files, cliOut, cores));
    }
    const double bare = bareLoop(files, bareOut, true);
    const double plain = bareLoop(files, plainOut, false);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%s\n  parlex --batch --jobs 1   %8.3f s\n"
                "  engine in process         %8.3f s   host ratio %5.2f (target <= 1.1)\n"
                "  bare loop, synced writes  %8.3f s   ratio %5.2f (target <= 1.2)\n"
                "  bare loop, plain writes   %8.3f s   ratio %5.2f\n"
                "  parlex --batch --jobs %-3d %8.3f s   ratio %5.2f, speed-up %5.2f "
                "(target >= %.1f)\n",
                what, cli, local, ratio(cli, local), bare, ratio(cli, bare), plain,
                ratio(cli, plain), cores, all, ratio(all, bare), ratio(cli, all), 0.7 * cores);
}

} // namespace

int main(int argc, char** argv)
{
    // The engines run in the host the build made; the program folder here is a temporary one.
    if (qEnvironmentVariableIsEmpty("PARLEX_ENGINE_HOST"))
        qputenv("PARLEX_ENGINE_HOST", PARLEX_ENGINE_HOST_PATH);
    QCoreApplication app(argc, argv);
    TestProgramFolder program;
    if (!program.installEngine(EngineCatalog::EnToHans, {QStringLiteral("log=0")})) {
        std::fprintf(stderr, "cannot install the test engine\n");
        return 1;
    }
    QTemporaryDir dir;
    QStringList small;
    const QByteArray smallText = text(5 * 1024);
    QDir().mkpath(dir.filePath(QStringLiteral("small")));
    for (int i = 0; i < 1000; ++i) {
        small.append(dir.filePath(QStringLiteral("small/f%1.txt").arg(i, 4, 10, QLatin1Char('0'))));
        writeFile(small.last(), smallText);
    }
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    writeFile(big, text(20 * 1024 * 1024));

    report("1000 files of 5 KB", small, dir.filePath(QStringLiteral("out-small")));
    report("one file of 20 MB", {big}, dir.filePath(QStringLiteral("out-big")));
    return 0;
}
