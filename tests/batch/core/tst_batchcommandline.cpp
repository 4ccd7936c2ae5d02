// "parlex --batch" run as a separate process without a display: exit status,
// output files and messages.

#include "BatchCommandLine.h"
#include "EngineCatalog.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What one finished run of the program left behind. A default-made Result stands for a run that
// gave no usable status.
struct Result
{
    // -1 is none of the statuses expected here (0, 1 and 2), so a run that hung, crashed or never
    // started fails the first exitCode comparison instead of passing by chance.
    int exitCode = -1;
    QString out;
    QString err;
};

// The program folder comes from PARLEX_PROGRAM_DIR, set by TestProgramFolder.
// fileSizeLimit: as "ulimit -f", in bytes; 0 = none.
void startParlex(QProcess& process, const QStringList& arguments)
{
    // This copies the test process's environment at the moment of the call, so a TestProgramFolder
    // has to exist before the program is started; otherwise its variable is not passed on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables gone, and no platform plugin name inherited from the test run,
    // the program has to manage without a window system.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    // start() returns at once. The caller keeps the QProcess alive and waits for it, which lets a
    // test act while the program is still running.
    process.start(QStringLiteral(PARLEX_BINARY), arguments);
}

// Runs the program to its end and collects status and both streams. Tests that must step in during
// the run use startParlex() themselves.
Result runParlex(const QStringList& arguments, rlim_t fileSizeLimit = 0)
{
    QProcess process;
    if (fileSizeLimit > 0) {
        // The modifier runs in the child between fork and exec, so the limit binds only the
        // program and the test can still write larger files. It has to be set before start(). Soft
        // and hard limit are equal, so an unprivileged child cannot raise it again.
        process.setChildProcessModifier([fileSizeLimit] {
            struct rlimit limit = {fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    startParlex(process, arguments);
    Result result;
    // False after 60 seconds or when the program could not be started; a death by signal shows as
    // CrashExit. In each case the Result goes back with -1 and empty texts, and a process still
    // running is killed when the QProcess is destroyed.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    // QProcess gathers both pipes while waiting, so a talkative run does not block on a full pipe.
    // The expected messages are Chinese, hence the explicit UTF-8 decoding.
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The usual setting of a test: a program folder with the one engine EnToHans, an input folder and
// the path of an output folder. Everything is temporary and goes away with the Fixture, so it must
// outlive the processes started on it.
struct Fixture
{
    TestProgramFolder program;
    QTemporaryDir dir;
    QString in;
    QString out;

    explicit Fixture(const QStringList& control = {})
    {
        // The control strings steer the test engine, for example "fail=BAD" to make sentences with
        // that word fail or "sleepMs=50" to slow it down.
        program.installEngine(EngineCatalog::EnToHans, control);
        in = dir.filePath(QStringLiteral("in"));
        // Only the path is set and the folder is not created: most runs have to create it
        // themselves. A test that needs an older output in place calls mkpath() first.
        out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(in);
    }
    // Checked first in the tests, since a failing QVERIFY only leaves the function it stands in
    // and could not end the test from within the constructor.
    bool ok() const { return program.isValid() && dir.isValid(); }
    // Writes the bytes unchanged, so a test decides encoding and line ends itself, and returns the
    // full path, ready to be an argument.
    QString source(const QString& name, const QByteArray& bytes) const
    {
        const QString path = in + QLatin1Char('/') + name;
        writeBytes(path, bytes);
        return path;
    }
    // A missing output is not an error here: readBytes() then gives the marker "<unreadable>",
    // which engineMissing() compares with.
    QByteArray output(const QString& name) const
    {
        return readBytes(out + QLatin1Char('/') + name);
    }
};

} // namespace

// Only wants() calls CBatchCommandLine inside this process. The other tests start the built
// program named by PARLEX_BINARY, so they also cover what happens before and around the batch
// code.
class TestBatchCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wants_data();
    void wants();
    void translatesIntoNewFolder();
    void nameThatIsNotUtf8();
    void controlCharactersInNamesAreEscaped();
    void existingOutput_data();
    void existingOutput();
    void failuresAreReportedAndRunGoesOn();
    void jobsGiveTheSameRun();
    void engineMissing();
    void fileSizeLimitFailsOneFile();
    void endedBySignalLeavesNoTemporaryFiles_data();
    void endedBySignalLeavesNoTemporaryFiles();
    void badArguments_data();
    void badArguments();
    void help();
};

// The rows fix how the mode is recognised: --batch counts at any place, even after "-o x", and
// --help counts alone, but after "--" the same word is a file name.
void TestBatchCommandLine::wants_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("batch");
    QTest::newRow("nothing") << QStringList() << false;
    QTest::newRow("a file to open") << QStringList{QStringLiteral("notes.txt")} << false;
    QTest::newRow("batch") << QStringList{QStringLiteral("--batch"), QStringLiteral("a")} << true;
    QTest::newRow("batch after options")
        << QStringList{QStringLiteral("-o"), QStringLiteral("x"), QStringLiteral("--batch")}
        << true;
    QTest::newRow("help") << QStringList{QStringLiteral("--help")} << true;
    QTest::newRow("a file named --batch")
        << QStringList{QStringLiteral("--"), QStringLiteral("--batch")} << false;
}

void TestBatchCommandLine::wants()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, batch);
    // Imitates what main() receives: the program's name first, then the arguments as UTF-8 bytes.
    // The array owns the bytes and must live until wants() has returned, as argv only points into
    // it.
    QList<QByteArray> storage{QByteArrayLiteral("parlex")};
    for (const QString& argument : arguments)
        storage.append(argument.toUtf8());
    QList<char*> argv;
    // The loop variable is a reference on purpose: data() then gives the writable buffer of the
    // stored array. With a copy, the pointers would refer to buffers that die with each turn.
    for (QByteArray& argument : storage)
        argv.append(argument.data());
    QCOMPARE(CBatchCommandLine::wants(int(argv.size()), argv.data()), batch);
}

void TestBatchCommandLine::translatesIntoNewFolder()
{
    // Built by hand because Fixture installs another engine than the JaToHans one needed here.
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::JaToHans));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 中文。 in BIG5, kept as read above its GBK translation.
    const QString big5 = dir.filePath(QStringLiteral("big5.txt"));
    QVERIFY(writeBytes(big5, "\xA4\xA4\xA4\xE5\xA1\x43\n"));
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(writeBytes(plain, "ab. cd\r\n"));
    // Neither "new" nor "new/out" exists, so the run has to create both levels.
    const QString out = dir.filePath(QStringLiteral("new/out"));

    const Result result =
        runParlex({QStringLiteral("--batch"), QStringLiteral("-d"), QStringLiteral("JaHans"),
                   QStringLiteral("--source-encoding"), QStringLiteral("BIG5"),
                   QStringLiteral("-c"), QStringLiteral("-o"), out, big5, plain});
    QCOMPARE(result.exitCode, 0);
    // With -c each source line stands above its translation, followed by an empty line. The source
    // keeps its BIG5 bytes although the translation below it is GBK, so one file holds two
    // encodings.
    QCOMPARE(readBytes(out + QStringLiteral("/big5.txt")),
             QByteArray("\xA4\xA4\xA4\xE5\xA1\x43\n[\xD6\xD0\xCE\xC4\xA1\xA3]\n\n"));
    // "ab. cd" is two sentences, and the blank after the full stop belongs to the first: "[ab.
    // ][cd]". The CR LF of the source is used for the translated line and the empty line too.
    QCOMPARE(readBytes(out + QStringLiteral("/plain.txt")),
             QByteArray("ab. cd\r\n[ab. ][cd]\r\n\r\n"));
    // Statistics go to standard output, progress to standard error; a script can keep one without
    // the other.
    QVERIFY2(result.out.contains(QStringLiteral("翻译成功文件： 2 个")), qPrintable(result.out));
    QVERIFY(result.out.contains(QStringLiteral("取消翻译文件： 0 个")));
    QVERIFY2(result.err.contains(QStringLiteral("[2/2] ") + plain), qPrintable(result.err));
}

void TestBatchCommandLine::controlCharactersInNamesAreEscaped()
{
    // A name is shown on the terminal, in progress, failures and statistics;
    // an escape sequence in it must not reach the terminal as one.
    Fixture f;
    QVERIFY(f.ok());
    // ESC and BEL frame a sequence that sets a terminal's title. The missing file's name carries
    // one that clears the screen, and the output folder ends in 0x9B, the single-character form of
    // "ESC [".
    const QString name = QStringLiteral("a\x1b]0;title\x07.txt");
    const QString source = f.source(name, "Hello.\n");
    const QString missing = f.in + QStringLiteral("/b\x1b[2J.txt");
    const QString out = f.out + QStringLiteral("\x9b");
    const Result result =
        runParlex({QStringLiteral("--batch"), QStringLiteral("-o"), out, source, missing});
    // 1 because of the missing file, which is there to bring its name into a failure message.
    QCOMPARE(result.exitCode, 1);
    // Escaping concerns only what is shown: on disk the output keeps the control characters of its
    // source's name.
    QCOMPARE(readBytes(out + QLatin1Char('/') + name), QByteArray("[Hello.]\n"));
    for (const QString& text : {result.err, result.out}) {
        for (const QChar control : {QChar(0x1b), QChar(0x07), QChar(0x9b)})
            QVERIFY2(!text.contains(control), qPrintable(text));
    }
    // The escaped forms are looked for as well; otherwise a run that left the names out altogether
    // would pass the loop above.
    QVERIFY2(result.err.contains(QStringLiteral("a\\x1b]0;title\\x07.txt")),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("翻译文件'%1/b\\x1b[2J.txt'失败").arg(f.in)),
             qPrintable(result.err));
    QVERIFY2(result.out.contains(f.out + QStringLiteral("\\x9b/")), qPrintable(result.out));
}

void TestBatchCommandLine::nameThatIsNotUtf8()
{
    // 中文.txt with its name in GBK bytes, as old archives unpack it.
    Fixture f;
    QVERIFY(f.ok());
    const QByteArray in = QFile::encodeName(f.in);
    const QByteArray rawName = in + "/\xD6\xD0\xCE\xC4.txt";
    // The file is made with open() because QFile would encode a QString name as UTF-8 and could
    // not produce these bytes.
    const int fd = ::open(rawName.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "x\n", 2), ssize_t(2));
    ::close(fd);

    // The shell hands the bytes over as they are.
    QProcess process;
    process.setWorkingDirectory(f.in);
    // QProcess takes its arguments as QString and cannot carry the raw bytes either, so printf
    // builds the name in the shell: octal 326 320 316 304 is D6 D0 CE C4. The binary is $0 and the
    // output folder $1. Because of exec, the exit code read below is the program's own.
    process.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" --batch -o \"$1\" \"$(printf '\\326\\320\\316\\304.txt')\""),
         QStringLiteral(PARLEX_BINARY), f.out});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // The translation is named in UTF-8.
    QCOMPARE(f.output(QStringLiteral("中文.txt")), QByteArray("[x]\n"));
}

// A skipped file makes the status 1 even though the other file is translated; only a run that did
// everything asked ends with 0.
void TestBatchCommandLine::existingOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("skipped by default") << QStringList() << 1 << QByteArray("old");
    QTest::newRow("overwrite") << QStringList{QStringLiteral("--existing"),
                                              QStringLiteral("overwrite")}
                               << 0 << QByteArray("[x]\n");
}

void TestBatchCommandLine::existingOutput()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expected);
    Fixture f;
    QVERIFY(f.ok());
    const QString x = f.source(QStringLiteral("x.txt"), "x\n");
    const QString y = f.source(QStringLiteral("y.txt"), "y\n");
    QVERIFY(QDir().mkpath(f.out));
    QVERIFY(writeBytes(f.out + QStringLiteral("/x.txt"), "old"));

    const Result result =
        runParlex(QStringList{QStringLiteral("--batch"), QStringLiteral("-o"), f.out} + options +
                  QStringList{x, y});
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(f.output(QStringLiteral("x.txt")), expected);
    QCOMPARE(f.output(QStringLiteral("y.txt")), QByteArray("[y]\n"));
    // In these rows a status other than 0 means that x.txt was skipped, so the notice must appear
    // in exactly that row and be absent when overwriting.
    QCOMPARE(result.err.contains(QStringLiteral("略过 ") + x), exitCode != 0);
    // A skipped file still takes its number.
    QVERIFY2(result.err.contains(QStringLiteral("[2/2] ") + y), qPrintable(result.err));
}

void TestBatchCommandLine::failuresAreReportedAndRunGoesOn()
{
    // The engine says why a sentence failed; the report passes it on.
    Fixture f(
        {QStringLiteral("fail=BAD"), QStringLiteral("failReason=HTTP 429: too many requests")});
    QVERIFY(f.ok());
    const QString missing = f.in + QStringLiteral("/missing.txt");
    // Three sentences, the middle one failing. It is left out and the rest is kept, which gives
    // "[One. ][three]".
    const QString gap = f.source(QStringLiteral("gap.txt"), "One. BAD two. three\n");
    const QString good = f.source(QStringLiteral("good.txt"), "good\n");
    // Nothing of it translates: it was counted as translated, its line end written over the
    // older output.
    const QString allBad = f.source(QStringLiteral("allbad.txt"), "BAD one. BAD two.\n");
    QVERIFY(QDir().mkpath(f.out));
    QVERIFY(writeBytes(f.out + QStringLiteral("/allbad.txt"), "older"));

    const Result result = runParlex({QStringLiteral("--batch"), QStringLiteral("--existing"),
                                     QStringLiteral("overwrite"), QStringLiteral("--output"), f.out,
                                     missing, gap, allBad, good});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(
                 QStringLiteral("翻译文件'%1'失败：无法读取原文文件（文件或文件夹不存在）")
                     .arg(missing)),
             qPrintable(result.err));
    // The sentence is quoted without its trailing blank, but the length counts it: "BAD two." has
    // 8 characters, with the blank 9.
    QVERIFY(result.err.contains(gap +
                                QStringLiteral("：翻译句子失败：第 1 行“BAD two.”，该句长度为 9 字"
                                               "（原因：HTTP 429: too many requests）。")));
    QVERIFY(result.err.contains(allBad + QStringLiteral("：翻译句子失败：第 1 行“BAD two.”")));
    QVERIFY2(
        result.err.contains(QStringLiteral("翻译文件'%1'失败：所有句子都翻译失败").arg(allBad)),
        qPrintable(result.err));
    QCOMPARE(f.output(QStringLiteral("gap.txt")), QByteArray("[One. ][three]\n"));
    // A file without a single translated sentence is a failure, so even with "overwrite" the older
    // output stays.
    QCOMPARE(f.output(QStringLiteral("allbad.txt")), QByteArray("older"));
    QCOMPARE(f.output(QStringLiteral("good.txt")), QByteArray("[good]\n"));
    // Of the four files, missing.txt and allbad.txt failed. gap.txt counts as translated despite
    // its lost sentence, which makes two with good.txt. The two failed files appear again in the
    // count of cancelled ones.
    QVERIFY(result.out.contains(QStringLiteral("有 2 个文件翻译失败")));
    QVERIFY(result.out.contains(QStringLiteral("翻译成功文件： 2 个")));
    QVERIFY(result.out.contains(QStringLiteral("取消翻译文件： 2 个")));

    // A character the target encoding lacks is written as "?" and said: the
    // file is not translated whole.
    const QString kana = f.source(QStringLiteral("kana.txt"), "\xEF\xBD\xB6\n");
    const Result lossy = runParlex(
        {QStringLiteral("--batch"), QStringLiteral("--output"), f.out + QStringLiteral("2"), kana});
    // Status and statistics differ here: the file counts as translated, yet the lost character
    // makes the status 1.
    QCOMPARE(lossy.exitCode, 1);
    QCOMPARE(readBytes(f.out + QStringLiteral("2/kana.txt")), QByteArray("[?]\n"));
    QVERIFY2(lossy.err.contains(QStringLiteral("译文文件中有 1 个字符无法以 GBK 表示，写成了“?”")),
             qPrintable(lossy.err));
    QVERIFY(lossy.out.contains(QStringLiteral("翻译成功文件： 1 个")));
}

void TestBatchCommandLine::jobsGiveTheSameRun()
{
    // One file at a time or four: the same messages in the same order, the
    // same statistics and exit status, the same bytes in every output.
    Fixture f({QStringLiteral("fail=BAD")});
    QVERIFY(f.ok());
    // The order matters: index 2 is old.txt, which is looked up below. Altogether there are 14
    // files: missing, gap, old, f0 to f9 and gap2.
    QStringList files{f.in + QStringLiteral("/missing.txt")};
    files.append(f.source(QStringLiteral("gap.txt"), "One. BAD two. three\n"));
    files.append(f.source(QStringLiteral("old.txt"), "old\n"));
    // The sizes grow from f0, which is just "end.", to f9 with "Number " 450 times. The tiny
    // gap2.txt follows the longest file, so with four jobs it can be done before f9 while its
    // messages still have to come after.
    for (int i = 0; i < 10; ++i)
        files.append(f.source(QStringLiteral("f%1.txt").arg(i),
                              QByteArray("Number ").repeated(i * 50) + "end.\n"));
    files.append(f.source(QStringLiteral("gap2.txt"), "BAD\n"));

    QList<Result> results;
    QList<QMap<QString, QByteArray>> outputs;
    for (const QString& jobs : {QStringLiteral("1"), QStringLiteral("4")}) {
        const QString out = f.dir.filePath(QStringLiteral("out") + jobs);
        QVERIFY(QDir().mkpath(out));
        QVERIFY(writeBytes(out + QStringLiteral("/old.txt"), "older"));
        Result result = runParlex(QStringList{QStringLiteral("--batch"), QStringLiteral("--jobs"),
                                              jobs, QStringLiteral("-o"), out} +
                                  files);
        // Each run has its own folder, out1 or out4, and the messages name it. Replacing the path
        // by the same word leaves only real differences to compare.
        result.out.replace(out, QStringLiteral("OUT"));
        result.err.replace(out, QStringLiteral("OUT"));
        results.append(result);
        QMap<QString, QByteArray> contents;
        // Hidden files are listed too, so a temporary file left behind would show up in the
        // comparison and in the count of outputs.
        for (const QString& name : QDir(out).entryList(QDir::Files | QDir::Hidden))
            contents.insert(name, readBytes(out + QLatin1Char('/') + name));
        outputs.append(contents);
    }
    // The first run is checked against fixed values and the second only against the first, so what
    // holds for one job is proved for four.
    QCOMPARE(results[0].exitCode, 1);
    QCOMPARE(results[1].exitCode, results[0].exitCode);
    QCOMPARE(results[1].err, results[0].err);
    QCOMPARE(results[1].out, results[0].out);
    QCOMPARE(outputs[1], outputs[0]);
    QVERIFY2(results[0].err.contains(QStringLiteral("略过 ") + files.at(2)),
             qPrintable(results[0].err));
    // gap2.txt failed in every sentence: it counts as failed, with no output.
    QVERIFY(results[0].out.contains(QStringLiteral("翻译成功文件： 11 个")));
    QCOMPARE(outputs[0].value(QStringLiteral("old.txt")), QByteArray("older"));
    // gap.txt, old.txt and f0 to f9 make 12. The 11 translated files are the same without old.txt,
    // which was skipped and keeps its older text.
    QCOMPARE(outputs[0].size(), 12);
    QVERIFY(!outputs[0].contains(QStringLiteral("gap2.txt")));
}

void TestBatchCommandLine::fileSizeLimitFailsOneFile()
{
    // Under "ulimit -f" the file that does not fit fails with its reason; the
    // program is not killed and goes on with the next file.
    Fixture f;
    QVERIFY(f.ok());
    // The translation needs more than 65536 bytes and the limit is 16384, so writing must fail
    // partway. small.txt fits easily and shows that the run continues.
    const QString big = f.source(QStringLiteral("big.txt"), QByteArray(64 * 1024, 'x') + "\n");
    const QString small = f.source(QStringLiteral("small.txt"), "small\n");
    QVERIFY(QDir().mkpath(f.out));
    QVERIFY(writeBytes(f.out + QStringLiteral("/big.txt"), "older"));
    const Result result =
        runParlex({QStringLiteral("--batch"), QStringLiteral("--existing"),
                   QStringLiteral("overwrite"), QStringLiteral("-o"), f.out, big, small},
                  16 * 1024);
    // Exceeding the limit raises SIGXFSZ, which by default ends the process; runParlex() would
    // then report -1. The messages are unaffected because the limit applies to files, not to
    // pipes.
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("翻译文件'%1'失败：").arg(big)) &&
                 result.err.contains(QStringLiteral("文件超出允许的大小")),
             qPrintable(result.err));
    // The older output is still whole although overwriting was asked for: a translation that could
    // not be completed does not replace it.
    QCOMPARE(f.output(QStringLiteral("big.txt")), QByteArray("older"));
    QCOMPARE(f.output(QStringLiteral("small.txt")), QByteArray("[small]\n"));
    QVERIFY2(result.out.contains(QStringLiteral("翻译成功文件： 1 个")), qPrintable(result.out));
    QVERIFY(result.out.contains(QStringLiteral("有 1 个文件翻译失败")));
}

void TestBatchCommandLine::endedBySignalLeavesNoTemporaryFiles_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("interrupt") << int(SIGINT);
    QTest::newRow("terminate") << int(SIGTERM);
    QTest::newRow("hang-up") << int(SIGHUP);
}

void TestBatchCommandLine::endedBySignalLeavesNoTemporaryFiles()
{
    // Ended while files are being translated (several at once), the run
    // stops as after Ctrl+C: nothing half written stays beside the outputs.
    QFETCH(int, signal);
    // The delay, together with fifty sentences in each file, makes the run long enough for the
    // signal to arrive while files are being written.
    Fixture f({QStringLiteral("sleepMs=50")});
    QVERIFY(f.ok());
    QStringList arguments{QStringLiteral("--batch"), QStringLiteral("-j"), QStringLiteral("4"),
                          QStringLiteral("-o"), f.out};
    QByteArray text;
    for (int i = 0; i < 50; ++i)
        text += "Sentence " + QByteArray::number(i) + ". ";
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        arguments << f.source(QLatin1String(name), text + "\n");
    QVERIFY(QDir().mkpath(f.out));
    // Looks at the folder anew on each call, hidden files included. It is used twice: to learn
    // that writing has begun and to see that nothing remained.
    const auto temporaryFiles = [&] {
        return QDir(f.out).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    };
    QProcess process;
    startParlex(process, arguments);
    QVERIFY(process.waitForStarted());
    // Waiting for the first temporary file instead of a fixed time makes sure that there is
    // something to clean up when the signal comes. If the signal came earlier, the last check
    // would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!temporaryFiles().isEmpty(), 30000);
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    QVERIFY(process.waitForFinished(60000));
    // NormalExit means that the program took the signal, tidied up and returned by itself; the
    // signal's default action would show as CrashExit.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(temporaryFiles(), QStringList());
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("已中止。")));
}

void TestBatchCommandLine::engineMissing()
{
    Fixture f;
    QVERIFY(f.ok());
    const QString a = f.source(QStringLiteral("a.txt"), "a\n");
    // The direction is given by its number here. The arguments are in order and only the engine is
    // absent, so the status is 1 and not the 2 of badArguments().
    const Result result = runParlex({QStringLiteral("--batch"), QStringLiteral("-d"),
                                     QStringLiteral("4"), QStringLiteral("-o"), f.out, a});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.err.contains(QStringLiteral("您没有安装所选翻译引擎")));
    QCOMPARE(f.output(QStringLiteral("a.txt")), QByteArray("<unreadable>"));
    // The run stopped before the first file, so not even statistics are printed.
    QVERIFY(result.out.isEmpty());
}

// The rows are built before any Fixture exists, so they hold the placeholders OUT and FILE, which
// badArguments() turns into real paths. The message column is a part of the expected error text,
// often just the option or value it must name.
void TestBatchCommandLine::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output folder")
        << QStringList{QStringLiteral("a.txt")} << QStringLiteral("--output");
    QTest::newRow("unknown direction")
        << QStringList{QStringLiteral("-d"), QStringLiteral("EnFr"), QStringLiteral("-o"),
                       QStringLiteral("OUT"), QStringLiteral("a.txt")}
        << QStringLiteral("EnFr");
    QTest::newRow("unknown encoding")
        << QStringList{QStringLiteral("--target-encoding"), QStringLiteral("latin1"),
                       QStringLiteral("-o"), QStringLiteral("OUT"), QStringLiteral("a.txt")}
        << QStringLiteral("latin1");
    // Both sides of the range and a word that is no number: 0 is just below 1, and 257 just above
    // 256.
    for (const char* jobs : {"0", "many", "257"})
        QTest::newRow(qPrintable(QStringLiteral("jobs ") + QLatin1String(jobs)))
            << QStringList{QStringLiteral("--jobs"), QLatin1String(jobs), QStringLiteral("-o"),
                           QStringLiteral("OUT"), QStringLiteral("a.txt")}
            << QStringLiteral("--jobs 应是 1 到 256 之间的数");
    QTest::newRow("no files") << QStringList{QStringLiteral("-o"), QStringLiteral("OUT")}
                              << QStringLiteral("原文文件");
    QTest::newRow("output is a file")
        << QStringList{QStringLiteral("-o"), QStringLiteral("FILE"), QStringLiteral("a.txt")}
        << QStringLiteral("不是目录");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frob"), QStringLiteral("-o"),
                                                   QStringLiteral("OUT"), QStringLiteral("a.txt")}
                                    << QStringLiteral("未知的选项：--frob");
    QTest::newRow("option without its value")
        << QStringList{QStringLiteral("a.txt"), QStringLiteral("-o")}
        << QStringLiteral("选项 -o 缺少值");
    // Here -o has a value, but an empty one. That is a different case from the row above, where
    // the value is missing.
    QTest::newRow("empty output folder")
        << QStringList{QStringLiteral("-o"), QString(), QStringLiteral("a.txt")}
        << QStringLiteral("--output");
    QTest::newRow("empty file name")
        << QStringList{QStringLiteral("-o"), QStringLiteral("OUT"), QString()}
        << QStringLiteral("原文文件名不能为空");
    // Two different values conflict; the last one used to win without a word.
    QTest::newRow("two output folders")
        << QStringList{QStringLiteral("-o"), QStringLiteral("OUT"), QStringLiteral("--output"),
                       QStringLiteral("OUT/other"), QStringLiteral("a.txt")}
        << QStringLiteral("选项 --output 给了不同的值");
    // The message uses the long name even though -d was typed, and lists the values in the order
    // given.
    QTest::newRow("two directions")
        << QStringList{QStringLiteral("-d"),     QStringLiteral("EnHans"), QStringLiteral("-d"),
                       QStringLiteral("HansEn"), QStringLiteral("-o"),     QStringLiteral("OUT"),
                       QStringLiteral("a.txt")}
        << QStringLiteral("选项 --direction 给了不同的值：EnHans、HansEn");
    QTest::newRow("skip and overwrite")
        << QStringList{QStringLiteral("--existing"), QStringLiteral("skip"),
                       QStringLiteral("--existing"), QStringLiteral("overwrite"),
                       QStringLiteral("-o"),         QStringLiteral("OUT"),
                       QStringLiteral("a.txt")}
        << QStringLiteral("--existing");
}

void TestBatchCommandLine::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.ok());
    const QString file = f.source(QStringLiteral("file"), "x");
    // The replacement works inside strings and minds the case: "OUT/other" becomes a folder below
    // the output folder, while "--output" stays as it is.
    arguments.replaceInStrings(QStringLiteral("OUT"), f.out);
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    const Result result = runParlex(QStringList{QStringLiteral("--batch")} + arguments);
    // 2 is kept for arguments that cannot be used, so a script can tell them from a run that had
    // failures. The test creates no a.txt; a run that accepted the arguments would therefore end
    // with 1.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(f.out + QStringLiteral("/a.txt")));
}

void TestBatchCommandLine::help()
{
    // Needs no Fixture: the help has to come without --batch and without an engine being set up.
    const Result result = runParlex({QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    // The text is expected on standard output, as it was asked for. The second argument of
    // QVERIFY2 names the entry that is missing.
    for (const char* option : {"--batch", "--output", "--direction", "--with-source",
                               "--source-encoding", "--target-encoding", "--existing", "EnHans"})
        QVERIFY2(result.out.contains(QLatin1String(option)), option);
}

// No application object is created. QProcess's waiting functions work without one, and the
// programs under test run in processes of their own.
QTEST_APPLESS_MAIN(TestBatchCommandLine)
#include "tst_batchcommandline.moc"
